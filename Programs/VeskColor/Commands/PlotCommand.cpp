// plot curves, plot gamuts: SVG pictures of the curves and the gamuts.
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/Names.h"
#include "Pipeline/WorkingSpace.h"
#include "Plotting/Plots.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "Support/QuotedField.h"
#include "Support/ToolError.h"
#include "System/AtomicFile.h"
#include "System/Output.h"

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
		Command
		    .add_option("--out", OutPath,
		                "output SVG file, .svg (written whole, or not at all), or - for standard output")
		    ->required();
		AddJsonFlag(Command, bJson);
	}

	// An SVG under another format's name (x.png) would be a file no program
	// reads as what it claims to be: refused before anything is drawn.
	void CheckExtension() const
	{
		const std::size_t Slash = OutPath.find_last_of('/');
		const std::string Leaf = Slash == std::string::npos ? OutPath : OutPath.substr(Slash + 1);
		const std::size_t Dot = Leaf.find_last_of('.');
		if (OutPath == "-" || Dot == std::string::npos || Dot == 0)
		{
			return;
		}
		std::string Extension = Leaf.substr(Dot);
		for (char& Character : Extension)
		{
			Character = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
		}
		if (Extension != ".svg")
		{
			throw FToolError("--out " + QuoteField(OutPath) + ": plot writes SVG only, not " +
			                 QuoteField(Leaf.substr(Dot)) + " (name the file .svg; rsvg-convert makes a PNG of it)");
		}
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
	std::vector<std::string> Curves;
	bool bLog = false;
};

struct FGamutsOptions
{
	FPlotOutput Output;
	std::vector<std::string> Spaces;
	std::string ConfigPath;
	bool bFill = false;
};

// A comma-separated list's item without the spaces around it ("SRGB, Rec2020").
std::string Trim(const std::string& Text)
{
	const std::size_t First = Text.find_first_not_of(" \t");
	if (First == std::string::npos)
	{
		return {};
	}
	return Text.substr(First, Text.find_last_not_of(" \t") - First + 1);
}

void PlotCurves(const FCurvesOptions& Options)
{
	Options.Output.CheckExtension();
	FCurvesPlotOptions Plot;
	for (const std::string& Text : Options.Curves)
	{
		Plot.Curves.push_back(ParseEncoding(Trim(Text), "--curves"));
	}
	Plot.bLogarithmic = Options.bLog;
	Plot.LinearMax = static_cast<double>(ParseFloatArgument(Options.LinearMax, "--max"));
	Plot.PqNitsPerUnit = static_cast<double>(ParseFloatArgument(Options.Nits, "--nits"));
	if (!(Plot.LinearMax > 0.0) || !std::isfinite(Plot.LinearMax))
	{
		throw FToolError("--max must be a positive finite number, got " + QuoteField(Options.LinearMax));
	}
	if (!(Plot.PqNitsPerUnit > 0.0) || !std::isfinite(Plot.PqNitsPerUnit))
	{
		throw FToolError("--nits must be a positive finite number, got " + QuoteField(Options.Nits));
	}
	if (Plot.bLogarithmic && !(std::log2(Plot.LinearMax / 0.18) > Plot.MinStops + 1.0))
	{
		throw FToolError("--max " + QuoteField(Options.LinearMax) +
		                 " with --log: the axis starts 10 stops below 0.18, "
		                 "so --max must be above 0.00035");
	}
	Options.Output.Write(MakeCurvesSvg(Plot));
}

void PlotGamuts(const FGamutsOptions& Options)
{
	Options.Output.CheckExtension();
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
		const FSpaceName Name = ParseSpace(Trim(Text), "--spaces");
		Gamuts.push_back({Name.GetName(), MakeSpace(Name, Options.ConfigPath).GetChromaticities()});
	}
	Options.Output.Write(MakeGamutsSvg(Gamuts, Options.bFill));
}

}  // namespace

void AddPlotCommand(CLI::App& Program)
{
	CLI::App* Plot = Program.add_subcommand("plot", "Draw SVG pictures: 'plot curves' or 'plot gamuts'");
	Plot->require_subcommand(1);

	CLI::App* Curves = Plot->add_subcommand(
	    "curves", "The encode curves on one chart with axes and a legend: linear value against encoded value, with "
	              "a mark at linear 0.18");
	auto CurvesOptions = std::make_shared<FCurvesOptions>();
	CurvesOptions->Output.AddTo(*Curves);
	Curves->add_option("--max", CurvesOptions->LinearMax, "right end of the linear axis")->capture_default_str();
	Curves->add_option("--nits", CurvesOptions->Nits, "nits that linear 1.0 stands for on the ST2084 curve")
	    ->capture_default_str();
	Curves
	    ->add_option("--curves", CurvesOptions->Curves,
	                 "encodings to draw, comma-separated, in this order (default: all; see 'vesk-color encodings')")
	    ->delimiter(',');
	Curves->add_flag("--log", CurvesOptions->bLog,
	                 "linear axis in stops from 0.18 (log2(linear / 0.18)), from 10 stops below up to --max");
	Curves->callback([CurvesOptions] { PlotCurves(*CurvesOptions); });

	CLI::App* Gamuts = Plot->add_subcommand(
	    "gamuts", "The CIE 1931 xy chromaticity diagram: spectral locus, gamut triangles with their white points "
	              "and the Planckian locus");
	auto GamutsOptions = std::make_shared<FGamutsOptions>();
	GamutsOptions->Output.AddTo(*Gamuts);
	Gamuts->add_option("--spaces", GamutsOptions->Spaces, "gamuts to draw, comma-separated (default: all)")
	    ->delimiter(',');
	AddConfigOption(*Gamuts, GamutsOptions->ConfigPath);
	Gamuts->add_flag("--fill", GamutsOptions->bFill,
	                 "fill the spectral locus with the colors of its chromaticities (as sRGB shows them)");
	Gamuts->callback([GamutsOptions] { PlotGamuts(*GamutsOptions); });
}

}  // namespace Vesk::ColorTool
