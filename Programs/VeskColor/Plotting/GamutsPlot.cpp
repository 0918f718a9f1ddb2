// The CIE 1931 xy chromaticity diagram.
#include <algorithm>
#include <cmath>
#include <string>

#include "Plotting/Plots.h"
#include "Plotting/SpectralLocus.h"
#include "Plotting/SvgChart.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

constexpr const char* Palette[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                   "#8c564b", "#e377c2", "#17becf", "#bcbd22", "#7f7f7f"};

FPoint ToChromaticity(double X, double Y, double Z)
{
	const double Sum = X + Y + Z;
	return {X / Sum, Y / Sum};
}

// The black-body chromaticity as the library gives it: the linear color of
// the temperature in sRGB taken back to XYZ through the same space.
FPoint PlanckianChromaticity(const Color::FColorSpace& Space, float Kelvin)
{
	const FLinearColor Rgb = Space.MakeFromColorTemperature(Kelvin);
	const Math::TMatrix<double>& M = Space.GetRgbToXYZ();
	double XYZ[3];
	for (int Column = 0; Column < 3; ++Column)
	{
		XYZ[Column] =
		    (double(Rgb.R) * M.M[0][Column] + double(Rgb.G) * M.M[1][Column]) + double(Rgb.B) * M.M[2][Column];
	}
	return ToChromaticity(XYZ[0], XYZ[1], XYZ[2]);
}

// Axis ends: the usual 0..0.8 by 0..0.9 diagram, widened in steps of 0.1
// to take in primaries outside it or on its edge, with some room around them.
void Widen(double& Min, double& Max, double Value)
{
	constexpr double Room = 0.02;
	if (Value - Room < Min)
	{
		Min = std::floor((Value - Room) * 10.0) / 10.0;
	}
	if (Value + Room > Max)
	{
		Max = std::ceil((Value + Room) * 10.0) / 10.0;
	}
}

// The chart sized to the gamuts: equal scales on both axes, so that the
// diagram keeps its shape; tall ranges (primaries far outside the locus) are
// drawn smaller.
FSvgChart MakeDiagram(const std::vector<FPlottedGamut>& Gamuts)
{
	double XMin = 0.0, XMax = 0.8, YMin = 0.0, YMax = 0.9;
	for (const FPlottedGamut& Gamut : Gamuts)
	{
		for (const auto& Point : Gamut.Chromaticities)
		{
			Widen(XMin, XMax, Point.X);
			Widen(YMin, YMax, Point.Y);
		}
	}
	const double PixelsPerUnit = std::min(720.0, 1000.0 / (YMax - YMin));
	return FSvgChart("CIE 1931 xy chromaticity diagram", {XMin, XMax, "x"}, {YMin, YMax, "y"},
	                 (XMax - XMin) * PixelsPerUnit, (YMax - YMin) * PixelsPerUnit);
}

// Spectral locus, closed by the line of purples from 780 nm back to 380 nm.
void DrawSpectralLocus(FSvgChart& Chart)
{
	std::vector<FPoint> Locus;
	for (const FObserverSample& Sample : GetStandardObserver())
	{
		Locus.push_back(ToChromaticity(Sample.X, Sample.Y, Sample.Z));
	}
	const FStroke LocusStroke{"#000000", 1.5, {}};
	const FStroke PurpleStroke{"#000000", 1.0, "5,4"};
	Chart.AddPolygon(Locus, {"none", 0.0, {}}, "#000000", 0.05);
	Chart.AddLine(Locus, LocusStroke);
	Chart.AddLine({Locus.back(), Locus.front()}, PurpleStroke);
	Chart.AddLegendEntry("spectral locus (CIE 1931 2\xC2\xB0)", LocusStroke);
	Chart.AddLegendEntry("line of purples", PurpleStroke);
}

// Wavelength labels, pushed outward from the equal-energy white.
void LabelWavelengths(FSvgChart& Chart)
{
	for (const FObserverSample& Sample : GetStandardObserver())
	{
		const int Nm = static_cast<int>(Sample.Wavelength);
		const bool bLabelled = (Nm >= 460 && Nm <= 620 && Nm % 10 == 0) || Nm == 380 || Nm == 700;
		if (!bLabelled)
		{
			continue;
		}
		const FPoint Point = ToChromaticity(Sample.X, Sample.Y, Sample.Z);
		const double DX = Point.X - 1.0 / 3.0;
		const double DY = Point.Y - 1.0 / 3.0;
		const double Length = std::hypot(DX, DY);
		Chart.AddMarker(Point, 1.8, {"#000000", 0.8, {}}, "#000000");
		Chart.AddLabel(Point, std::to_string(Nm), 14.0 * DX / Length - 4.0, -14.0 * DY / Length + 4.0,
		               DX < -0.05 ? "end" : "start", 10.0);
	}
}

// Gamut triangles with their white points, one hue each, dashed once the
// palette has been used up.
void DrawGamuts(FSvgChart& Chart, const std::vector<FPlottedGamut>& Gamuts)
{
	for (std::size_t Index = 0; Index < Gamuts.size(); ++Index)
	{
		const FPlottedGamut& Gamut = Gamuts[Index];
		const std::size_t Hues = std::size(Palette);
		const FStroke Stroke{Palette[Index % Hues], 1.4, Index < Hues ? std::string() : std::string("6,3")};
		std::vector<FPoint> Triangle;
		for (int Corner = 0; Corner < 3; ++Corner)
		{
			Triangle.push_back({Gamut.Chromaticities[Corner].X, Gamut.Chromaticities[Corner].Y});
		}
		Chart.AddPolygon(Triangle, Stroke);
		Chart.AddMarker({Gamut.Chromaticities[3].X, Gamut.Chromaticities[3].Y}, 3.0, Stroke, "#ffffff");
		Chart.AddLegendEntry(Gamut.Name, Stroke, true);
	}
}

// Planckian locus, sampled evenly in reciprocal temperature, where it is
// evenly curved, with a few temperatures marked and labelled.
void DrawPlanckianLocus(FSvgChart& Chart)
{
	const Color::FColorSpace Srgb(Color::EColorSpace::SRGB);
	std::vector<FPoint> Planckian;
	constexpr int PlanckianSamples = 200;
	for (int Index = 0; Index <= PlanckianSamples; ++Index)
	{
		const double Mired = 1e6 / 1000.0 + (1e6 / 15000.0 - 1e6 / 1000.0) * Index / PlanckianSamples;
		Planckian.push_back(PlanckianChromaticity(Srgb, static_cast<float>(1e6 / Mired)));
	}
	const FStroke PlanckianStroke{"#000000", 1.8, {}};
	Chart.AddLine(Planckian, PlanckianStroke);
	Chart.AddLegendEntry("Planckian locus 1000 K to 15000 K", PlanckianStroke);
	for (const float Kelvin : {1000.0f, 1500.0f, 2000.0f, 3000.0f, 4000.0f, 6500.0f, 15000.0f})
	{
		const FPoint Point = PlanckianChromaticity(Srgb, Kelvin);
		Chart.AddMarker(Point, 2.2, PlanckianStroke, "#000000");
		Chart.AddLabel(Point, std::to_string(static_cast<int>(Kelvin)) + " K", -4.0, 16.0, "end", 10.0);
	}
}

}  // namespace

std::string MakeGamutsSvg(const std::vector<FPlottedGamut>& Gamuts)
{
	FSvgChart Chart = MakeDiagram(Gamuts);
	DrawSpectralLocus(Chart);
	LabelWavelengths(Chart);
	DrawGamuts(Chart, Gamuts);
	DrawPlanckianLocus(Chart);
	Chart.AddLegendEntry("white point of a gamut", {"#000000", 1.0, {}}, true);
	return Chart.Finish();
}

}  // namespace Vesk::ColorTool
