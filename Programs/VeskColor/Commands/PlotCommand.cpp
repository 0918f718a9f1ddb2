// plot curves, plot gamuts: SVG pictures of the curves and the gamuts.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/Names.h"
#include "Pipeline/WorkingSpace.h"
#include "Plotting/Plots.h"
#include "Support/AtomicFile.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "Support/Output.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

struct FPlotOutput
{
	std::string OutPath;
	bool bJson = false;

	void AddTo(CLI::App& Command)
	{
		Command.add_option("--out", OutPath, "output .svg file (written whole, or not at all)")->required();
		AddJsonFlag(Command, bJson);
	}

	void Write(const std::string& Svg) const
	{
		WriteFileAtomically(OutPath, Svg);
		if (bJson)
		{
			FJsonWriter Json;
			Json.BeginObject().Key("out").String(OutPath).EndObject();
			WriteOut(Json.GetText() + '\n');
		}
	}
};

struct FCurvesOptions
{
	FPlotOutput Output;
	std::string LinearMax = "1";
	std::string Nits = "100";
};

struct FGamutsOptions
{
	FPlotOutput Output;
	std::vector<std::string> Spaces;
	std::string ConfigPath;
};

void PlotCurves(const FCurvesOptions& Options)
{
	FCurvesPlotOptions Plot;
	Plot.LinearMax = static_cast<double>(ParseFloatArgument(Options.LinearMax, "--max"));
	Plot.PqNitsPerUnit = static_cast<double>(ParseFloatArgument(Options.Nits, "--nits"));
	if (!(Plot.LinearMax > 0.0) || !std::isfinite(Plot.LinearMax))
	{
		throw FToolError("--max must be a positive finite number, got '" + Options.LinearMax + "'");
	}
	if (!(Plot.PqNitsPerUnit > 0.0) || !std::isfinite(Plot.PqNitsPerUnit))
	{
		throw FToolError("--nits must be a positive finite number, got '" + Options.Nits + "'");
	}
	Options.Output.Write(MakeCurvesSvg(Plot));
}

void PlotGamuts(const FGamutsOptions& Options)
{
	std::vector<FPlottedGamut> Gamuts;
	if (Options.Spaces.empty())
	{
		for (const auto& Entry : GetGamutNames())
		{
			Gamuts.push_back({Entry.Name, Color::FColorSpace::MakeChromaticities(Entry.Value)});
		}
	}
	for (const std::string& Text : Options.Spaces)
	{
		const FSpaceName Name = ParseSpace(Text, "--spaces");
		Gamuts.push_back({Name.GetName(), MakeSpace(Name, Options.ConfigPath).GetChromaticities()});
	}
	Options.Output.Write(MakeGamutsSvg(Gamuts));
}

}  // namespace

void AddPlotCommand(CLI::App& Program)
{
	CLI::App* Plot = Program.add_subcommand("plot", "Draw SVG pictures: 'plot curves' or 'plot gamuts'");
	Plot->require_subcommand(1);

	CLI::App* Curves = Plot->add_subcommand(
	    "curves", "All encode curves on one chart with axes and a legend: linear value against encoded value");
	auto CurvesOptions = std::make_shared<FCurvesOptions>();
	CurvesOptions->Output.AddTo(*Curves);
	Curves->add_option("--max", CurvesOptions->LinearMax, "right end of the linear axis")->capture_default_str();
	Curves->add_option("--nits", CurvesOptions->Nits, "nits that linear 1.0 stands for on the ST2084 curve")
	    ->capture_default_str();
	Curves->callback([CurvesOptions] { PlotCurves(*CurvesOptions); });

	CLI::App* Gamuts = Plot->add_subcommand(
	    "gamuts", "The CIE 1931 xy chromaticity diagram: spectral locus, gamut triangles with their white points "
	              "and the Planckian locus");
	auto GamutsOptions = std::make_shared<FGamutsOptions>();
	GamutsOptions->Output.AddTo(*Gamuts);
	Gamuts->add_option("--spaces", GamutsOptions->Spaces, "gamuts to draw, comma-separated (default: all)")
	    ->delimiter(',');
	AddConfigOption(*Gamuts, GamutsOptions->ConfigPath);
	Gamuts->callback([GamutsOptions] { PlotGamuts(*GamutsOptions); });
}

}  // namespace Vesk::ColorTool
