// All encode curves on one chart.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Pipeline/Names.h"
#include "Plotting/Plots.h"
#include "Plotting/SvgChart.h"
#include "TransferFunctions.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

constexpr int SampleCount = 1024;

// Eight hues that stay apart on white, each used solid and then dashed.
constexpr const char* Palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                   "#9467bd", "#8c564b", "#e377c2", "#17becf"};

}  // namespace

std::string MakeCurvesSvg(const FCurvesPlotOptions& Options)
{
	struct FCurve
	{
		std::string Label;
		std::vector<FPoint> Points;
	};
	std::vector<Color::EEncoding> Chosen = Options.Curves;
	if (Chosen.empty())
	{
		for (const auto& Entry : GetEncodingNames())
		{
			if (Entry.Value != Color::EEncoding::None)
			{
				Chosen.push_back(Entry.Value);
			}
		}
	}
	// Mid grey, the reference of exposure and of the stops axis.
	constexpr double MidGrey = 0.18;
	const double XMin = Options.bLogarithmic ? Options.MinStops : 0.0;
	const double XMax = Options.bLogarithmic ? std::log2(Options.LinearMax / MidGrey) : Options.LinearMax;
	std::vector<FCurve> Curves;
	double YMin = 0.0;
	double YMax = 1.0;
	for (const Color::EEncoding Encoding : Chosen)
	{
		const bool bNits = Encoding == Color::EEncoding::ST2084;
		const double Scale = bNits ? Options.PqNitsPerUnit : 1.0;
		const TFunction<float(float)> Encode = Color::GetEncodeFunction(Encoding);
		FCurve Curve;
		Curve.Label = GetName(Encoding);
		if (bNits)
		{
			char Text[64];
			std::snprintf(Text, sizeof(Text), " (1.0 = %g nits)", Options.PqNitsPerUnit);
			Curve.Label += Text;
		}
		for (int Index = 0; Index <= SampleCount; ++Index)
		{
			const double X = XMin + (XMax - XMin) * Index / SampleCount;
			const double Linear = Options.bLogarithmic ? MidGrey * std::exp2(X) : X;
			const double Y = static_cast<double>(Encode(static_cast<float>(Linear * Scale)));
			Curve.Points.push_back({X, Y});
			if (std::isfinite(Y))
			{
				YMin = std::min(YMin, Y);
				YMax = std::max(YMax, Y);
			}
		}
		Curves.push_back(std::move(Curve));
	}

	// Leave a little room above and below the highest and lowest curve.
	const double Pad = 0.02 * (YMax - YMin);
	FSvgChart Chart(
	    "Encode curves",
	    {XMin, XMax, Options.bLogarithmic ? "stops from linear 0.18 (linear = 0.18 \xC3\x97 2^stops)" : "linear value"},
	    {YMin < 0.0 ? YMin - Pad : 0.0, YMax + Pad, "encoded value"}, 640.0, 480.0);
	for (std::size_t Index = 0; Index < Curves.size(); ++Index)
	{
		const std::size_t Hues = std::size(Palette);
		const FStroke Stroke{Palette[Index % Hues], 1.6, Index < Hues ? std::string() : std::string("6,3")};
		Chart.AddLine(Curves[Index].Points, Stroke);
		Chart.AddLegendEntry(Curves[Index].Label, Stroke);
	}
	const double MarkX = Options.bLogarithmic ? 0.0 : MidGrey;
	if (MarkX >= XMin && MarkX <= XMax)
	{
		Chart.AddVerticalMark(MarkX, "0.18");
	}
	return Chart.Finish();
}

}  // namespace Vesk::ColorTool
