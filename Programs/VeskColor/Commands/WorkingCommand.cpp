// working: the working color space that the engine configuration gives.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/WorkingSpace.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "System/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

struct FWorkingOptions
{
	std::string ConfigPath;
	bool bJson = false;
};

void RunWorking(const FWorkingOptions& Options)
{
	const Color::FColorSpace& Space = GetWorkingSpace(Options.ConfigPath);
	const Color::FColorSpaceChromaticities& Points = Space.GetChromaticities();
	if (Options.bJson)
	{
		FJsonWriter Json;
		Json.BeginObject();
		for (int Corner = 0; Corner < 4; ++Corner)
		{
			Json.Key(ChromaticityNames[Corner]).Chromaticity(Points[Corner]);
		}
		Json.Key("isSRGB").Bool(Space.IsSRGB());
		Json.Key("rgbToXYZ").Matrix(Space.GetRgbToXYZ()).Key("xyzToRgb").Matrix(Space.GetXYZToRgb());
		Json.EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	std::string Text;
	for (int Corner = 0; Corner < 4; ++Corner)
	{
		Text += std::string(ChromaticityNames[Corner]) + ' ' + FormatDouble(Points[Corner].X) + ' ' +
		        FormatDouble(Points[Corner].Y) + '\n';
	}
	Text += std::string("IsSRGB ") + (Space.IsSRGB() ? "true" : "false") + '\n';
	Text += "RgbToXYZ\n" + FormatMatrix(Space.GetRgbToXYZ()) + "XYZToRgb\n" + FormatMatrix(Space.GetXYZToRgb());
	WriteOut(Text);
}

}  // namespace

void AddWorkingCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "working", "Print the working color space that the engine configuration gives (section "
	               "/Script/Engine.RendererSettings): chromaticities, the sRGB flag and both matrices");
	auto Options = std::make_shared<FWorkingOptions>();
	AddConfigOption(*Command, Options->ConfigPath);
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options] { RunWorking(*Options); });
}

}  // namespace Vesk::ColorTool
