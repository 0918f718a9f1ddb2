// temperature: the linear color of a black-body radiator in a color space.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/Names.h"
#include "Pipeline/WorkingSpace.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "System/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

struct FTemperatureOptions
{
	std::vector<std::string> Kelvins;
	std::string Space = WorkingSpaceName;
	std::string ConfigPath;
	bool bJson = false;
};

void RunTemperature(const FTemperatureOptions& Options)
{
	std::vector<float> Kelvins;
	for (std::size_t Index = 0; Index < Options.Kelvins.size(); ++Index)
	{
		Kelvins.push_back(ParseFloatArgument(Options.Kelvins[Index], "KELVIN " + std::to_string(Index + 1)));
	}
	const FSpaceName Name = ParseSpace(Options.Space, "--space");
	const Color::FColorSpace Space = MakeSpace(Name, Options.ConfigPath);

	if (Options.bJson)
	{
		FJsonWriter Json;
		Json.BeginObject().Key("space").String(Name.GetName()).Key("results").BeginArray();
		for (const float Kelvin : Kelvins)
		{
			const FLinearColor Color = Space.MakeFromColorTemperature(Kelvin);
			Json.BeginObject().Key("kelvin").Float(Kelvin);
			Json.Key("r").Float(Color.R).Key("g").Float(Color.G).Key("b").Float(Color.B).Key("a").Float(Color.A);
			Json.EndObject();
		}
		Json.EndArray().EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	std::string Text;
	for (const float Kelvin : Kelvins)
	{
		Text += FormatColor(Space.MakeFromColorTemperature(Kelvin));
		Text += '\n';
	}
	WriteOut(Text);
}

}  // namespace

void AddTemperatureCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "temperature", "Print the linear color (R G B A, luminance 1, no chromatic adaptation) of black-body "
	                   "radiators; temperatures are clamped to 1000..15000 K");
	auto Options = std::make_shared<FTemperatureOptions>();
	Command->add_option("KELVIN", Options->Kelvins, "temperatures in kelvin, one color per line")->required();
	Command->add_option("--space", Options->Space, "color space of the result (a gamut name, or Working)")
	    ->capture_default_str();
	AddConfigOption(*Command, Options->ConfigPath);
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options] { RunTemperature(*Options); });
}

}  // namespace Vesk::ColorTool
