// The CIE 1931 xy chromaticity diagram.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TransferFunctions.h"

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

// The locus as xy points, 380 nm to 780 nm.
std::vector<FPoint> GetLocus()
{
	std::vector<FPoint> Locus;
	for (const FObserverSample& Sample : GetStandardObserver())
	{
		Locus.push_back(ToChromaticity(Sample.X, Sample.Y, Sample.Z));
	}
	return Locus;
}

// A display color for a chromaticity, for the filled diagram: its sRGB
// value at Y = 1, brought into the sRGB gamut by adding white until no
// channel is negative, scaled so that the largest channel is 1, encoded.
std::string DisplayColor(const Color::FColorSpace& Srgb, FPoint Point)
{
	const double XYZ[3] = {Point.X / Point.Y, 1.0, (1.0 - Point.X - Point.Y) / Point.Y};
	const Math::TMatrix<double>& M = Srgb.GetXYZToRgb();
	double Rgb[3];
	for (int Column = 0; Column < 3; ++Column)
	{
		Rgb[Column] = (XYZ[0] * M.M[0][Column] + XYZ[1] * M.M[1][Column]) + XYZ[2] * M.M[2][Column];
	}
	const double Lowest = std::min({Rgb[0], Rgb[1], Rgb[2]});
	if (Lowest < 0.0)
	{
		for (double& Channel : Rgb)
		{
			Channel -= Lowest;
		}
	}
	const double Highest = std::max({Rgb[0], Rgb[1], Rgb[2]});
	char Text[8];
	int Codes[3];
	for (int Channel = 0; Channel < 3; ++Channel)
	{
		const float Encoded = Color::Encode(Color::EEncoding::SRGB, static_cast<float>(Rgb[Channel] / Highest));
		Codes[Channel] = static_cast<int>(std::lround(std::clamp(static_cast<double>(Encoded), 0.0, 1.0) * 255.0));
	}
	std::snprintf(Text, sizeof(Text), "#%02x%02x%02x", Codes[0], Codes[1], Codes[2]);
	return Text;
}

// The inside of the locus in its colors: a fan of thin triangles from the
// D65 white to the locus and the line of purples, each with a gradient of
// the colors along its middle.
void FillSpectralLocus(FSvgChart& Chart)
{
	const Color::FColorSpace Srgb(Color::EColorSpace::SRGB);
	std::vector<FPoint> Edge = GetLocus();
	// The line of purples in steps, back to 380 nm.
	const FPoint Red = Edge.back(), Violet = Edge.front();
	constexpr int PurpleSteps = 12;
	for (int Step = 1; Step < PurpleSteps; ++Step)
	{
		const double T = static_cast<double>(Step) / PurpleSteps;
		Edge.push_back({Red.X + (Violet.X - Red.X) * T, Red.Y + (Violet.Y - Red.Y) * T});
	}
	const FPoint White{0.3127, 0.3290};
	for (std::size_t Index = 0; Index < Edge.size(); ++Index)
	{
		const FPoint A = Edge[Index];
		const FPoint B = Edge[(Index + 1) % Edge.size()];
		const FPoint Middle{(A.X + B.X) / 2.0, (A.Y + B.Y) / 2.0};
		const FPoint From = Chart.ToPixel(White), To = Chart.ToPixel(Middle);
		const std::string Id = "locus-fill-" + std::to_string(Index);
		std::string Gradient = "<linearGradient id=\"" + Id + "\" gradientUnits=\"userSpaceOnUse\" x1=\"" +
		                       std::to_string(From.X) + "\" y1=\"" + std::to_string(From.Y) + "\" x2=\"" +
		                       std::to_string(To.X) + "\" y2=\"" + std::to_string(To.Y) + "\">";
		constexpr int Stops = 6;
		for (int Stop = 0; Stop <= Stops; ++Stop)
		{
			const double T = static_cast<double>(Stop) / Stops;
			const FPoint Along{White.X + (Middle.X - White.X) * T, White.Y + (Middle.Y - White.Y) * T};
			Gradient += "<stop offset=\"" + std::to_string(T) + "\" stop-color=\"" + DisplayColor(Srgb, Along) + "\"/>";
		}
		Chart.AddDefinition(Gradient + "</linearGradient>\n");
		Chart.AddFill({White, A, B}, "url(#" + Id + ")");
	}
}

// Spectral locus, closed by the line of purples from 780 nm back to 380 nm.
void DrawSpectralLocus(FSvgChart& Chart, bool bFill)
{
	const std::vector<FPoint> Locus = GetLocus();
	if (bFill)
	{
		FillSpectralLocus(Chart);
	}
	else
	{
		Chart.AddPolygon(Locus, {"none", 0.0, {}}, "#000000", 0.05);
	}
	const FStroke LocusStroke{"#000000", 1.6, {}};
	const FStroke PurpleStroke{"#000000", 1.0, "5,4"};
	Chart.AddLine(Locus, LocusStroke);
	Chart.AddLine({Locus.back(), Locus.front()}, PurpleStroke);
	Chart.AddLegendEntry("spectral locus (CIE 1931 2\xC2\xB0)", LocusStroke);
	Chart.AddLegendEntry("line of purples", PurpleStroke);
}

// Marks on the locus at the labelled wavelengths.
constexpr bool IsLabelledWavelength(int Nm)
{
	return (Nm >= 460 && Nm <= 620 && Nm % 10 == 0) || Nm == 380 || Nm == 700;
}

void MarkWavelengths(FSvgChart& Chart)
{
	for (const FObserverSample& Sample : GetStandardObserver())
	{
		if (IsLabelledWavelength(static_cast<int>(Sample.Wavelength)))
		{
			Chart.AddMarker(ToChromaticity(Sample.X, Sample.Y, Sample.Z), 1.8, {"#000000", 0.8, {}}, "#000000");
		}
	}
}

// Wavelength labels, placed outward from the equal-energy white.
void LabelWavelengths(FSvgChart& Chart)
{
	for (const FObserverSample& Sample : GetStandardObserver())
	{
		const int Nm = static_cast<int>(Sample.Wavelength);
		if (!IsLabelledWavelength(Nm))
		{
			continue;
		}
		const FPoint Point = ToChromaticity(Sample.X, Sample.Y, Sample.Z);
		Chart.AddPlacedLabel(Point, {std::to_string(Nm) + " nm"}, Point.X - 1.0 / 3.0, -(Point.Y - 1.0 / 3.0), 10.0);
	}
}

// Gamut triangles, one hue each, dashed once the palette has been used up.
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
		Chart.AddLegendEntry(Gamut.Name, Stroke);
	}
}

// The white points, one marker for each place however many gamuts share
// it, labelled with the white's name where it is a standard one and the
// names of the gamuts that have it.
struct FWhiteGroup
{
	FPoint Point;
	std::vector<std::string> Names;
};

std::vector<FWhiteGroup> GroupWhitePoints(const std::vector<FPlottedGamut>& Gamuts)
{
	// Closer than this they are one point on the chart (and the standards'
	// own roundings of one white, 0.3127 against 0.31271, are one white).
	constexpr double SameWhite = 2e-4;
	std::vector<FWhiteGroup> Groups;
	for (const FPlottedGamut& Gamut : Gamuts)
	{
		const FPoint White{Gamut.Chromaticities[3].X, Gamut.Chromaticities[3].Y};
		auto Group = std::find_if(Groups.begin(), Groups.end(),
		                          [&](const FWhiteGroup& Candidate) {
			                          return std::fabs(Candidate.Point.X - White.X) <= SameWhite &&
			                                 std::fabs(Candidate.Point.Y - White.Y) <= SameWhite;
		                          });
		if (Group == Groups.end())
		{
			Groups.push_back({White, {}});
			Group = Groups.end() - 1;
		}
		if (std::find(Group->Names.begin(), Group->Names.end(), Gamut.Name) == Group->Names.end())
		{
			Group->Names.push_back(Gamut.Name);
		}
	}
	return Groups;
}

const char* NameStandardWhite(FPoint Point)
{
	struct FStandardWhite
	{
		const char* Name;
		double X, Y;
	};
	constexpr FStandardWhite Whites[] = {{"D65", 0.3127, 0.3290},
	                                     {"ACES white", 0.32168, 0.33767},
	                                     {"DCI white", 0.314, 0.351},
	                                     {"D50", 0.3457, 0.3585}};
	for (const FStandardWhite& White : Whites)
	{
		if (std::fabs(White.X - Point.X) <= 2e-4 && std::fabs(White.Y - Point.Y) <= 2e-4)
		{
			return White.Name;
		}
	}
	return nullptr;
}

const FStroke WhiteStroke{"#000000", 1.0, {}};

void MarkWhitePoints(FSvgChart& Chart, const std::vector<FWhiteGroup>& Groups)
{
	for (const FWhiteGroup& Group : Groups)
	{
		Chart.AddMarker(Group.Point, 3.2, WhiteStroke, "#ffffff");
	}
}

void LabelWhitePoints(FSvgChart& Chart, const std::vector<FWhiteGroup>& Groups)
{
	for (const FWhiteGroup& Group : Groups)
	{
		// "D65: SRGB, Rec2020, ..." in lines of about 36 characters.
		const char* Standard = NameStandardWhite(Group.Point);
		std::vector<std::string> Lines{std::string(Standard != nullptr ? Standard : "white") + ":"};
		for (std::size_t Index = 0; Index < Group.Names.size(); ++Index)
		{
			const std::string Piece = Group.Names[Index] + (Index + 1 < Group.Names.size() ? "," : "");
			if (Lines.back().size() + 1 + Piece.size() > 36 && Lines.back().back() == ',')
			{
				Lines.push_back(Piece);
			}
			else
			{
				Lines.back() += ' ' + Piece;
			}
		}
		Chart.AddPlacedLabel(Group.Point, Lines, 1.0, 0.6, 10.0);
	}
}

// Planckian locus, sampled evenly in reciprocal temperature, where it is
// evenly curved, with a few temperatures marked (labelled later).
constexpr float MarkedTemperatures[] = {1000.0f, 1500.0f, 2000.0f, 3000.0f, 4000.0f, 6500.0f, 15000.0f};

const FStroke PlanckianStroke{"#7a3b00", 1.6, "7,2,2,2"};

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
	Chart.AddLine(Planckian, PlanckianStroke);
	Chart.AddLegendEntry("Planckian locus 1000 K to 15000 K", PlanckianStroke);
	for (const float Kelvin : MarkedTemperatures)
	{
		Chart.AddMarker(PlanckianChromaticity(Srgb, Kelvin), 2.2, {PlanckianStroke.Color, 1.0, {}},
		                PlanckianStroke.Color);
	}
}

void LabelPlanckianLocus(FSvgChart& Chart)
{
	const Color::FColorSpace Srgb(Color::EColorSpace::SRGB);
	for (const float Kelvin : MarkedTemperatures)
	{
		// Below the locus, away from the gamuts' whites above it.
		Chart.AddPlacedLabel(PlanckianChromaticity(Srgb, Kelvin), {std::to_string(static_cast<int>(Kelvin)) + " K"},
		                     -0.3, 1.0, 10.0);
	}
}

}  // namespace

std::string MakeGamutsSvg(const std::vector<FPlottedGamut>& Gamuts, bool bFill)
{
	FSvgChart Chart = MakeDiagram(Gamuts);
	// Everything that is drawn first, then the labels, which keep clear of it
	// and of each other.
	DrawSpectralLocus(Chart, bFill);
	MarkWavelengths(Chart);
	DrawGamuts(Chart, Gamuts);
	DrawPlanckianLocus(Chart);
	const std::vector<FWhiteGroup> Whites = GroupWhitePoints(Gamuts);
	MarkWhitePoints(Chart, Whites);
	Chart.AddLegendEntry("white point (of the gamuts named beside it)", WhiteStroke, true);
	LabelWhitePoints(Chart, Whites);
	LabelPlanckianLocus(Chart);
	LabelWavelengths(Chart);
	return Chart.Finish();
}

}  // namespace Vesk::ColorTool
