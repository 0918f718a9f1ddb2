/*
 * Builds a chart as SVG text. Each drawing call converts data coordinates to pixels at once and
 * appends markup to the fills, series or overlay layer. Lines, stroked outlines, markers and
 * placed labels are also recorded as pixel obstacles, and a placed label searches for a box clear
 * of those recorded so far, so the order of calls decides where labels land. Finishing changes
 * nothing: it sizes the page from the plot and legend and joins the layers with axes, frame and
 * legend.
 */
#include "Plotting/SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Support/XmlText.h"

namespace Vesk::ColorTool
{

namespace
{

// Layout in pixels around the plot area.
constexpr double MarginLeft = 72.0;
constexpr double MarginTop = 48.0;
// Holds the tick labels, 19 pixels below the plot, and the axis title, 42 pixels below it.
constexpr double MarginBottom = 56.0;
// Measured to the legend's stroke samples; the legend box starts 8 pixels further left, so 16
// pixels stay open beside the plot.
constexpr double LegendGap = 24.0;
constexpr double LegendRowHeight = 18.0;
constexpr double MarginRight = 16.0;

std::string Pixel(double Value)
{
	char Text[32];
	std::snprintf(Text, sizeof(Text), "%.2f", Value);
	return Text;
}

std::string StrokeAttributes(const FStroke& Stroke)
{
	// Color and Dash are written as they are, without escaping, so they must already be valid
	// attribute text.
	std::string Text = "stroke=\"" + Stroke.Color + "\" stroke-width=\"" + Pixel(Stroke.Width) + "\"";
	if (!Stroke.Dash.empty())
	{
		Text += " stroke-dasharray=\"" + Stroke.Dash + "\"";
	}
	return Text;
}

// Shortest decimal text of a tick value at the given step: 0.1, 0.25, 1000.
std::string TickText(double Value, double Step)
{
	// Adds decimals until the step becomes a whole number when scaled: 0.25 gives 2.5, then 25, so
	// two decimals. The cap of six ends the loop for steps that never come out whole.
	int Decimals = 0;
	while (Decimals < 6 &&
	       std::fabs(Step * std::pow(10.0, Decimals) - std::round(Step * std::pow(10.0, Decimals))) > 1e-9)
	{
		++Decimals;
	}
	// Clears rounding residue and negative zero. An axis starting at 0 gets its first tick from
	// ceil(-1e-9), which is -0.0 and would otherwise print with a minus sign.
	if (std::fabs(Value) < Step * 1e-9)
	{
		Value = 0.0;
	}
	char Text[32];
	std::snprintf(Text, sizeof(Text), "%.*f", Decimals, Value);
	return Text;
}

// Does the segment from A to B cross or touch the box (Liang-Barsky clipping).
bool SegmentHitsBox(FPoint A, FPoint B, double Left, double Top, double Right, double Bottom)
{
	// Enter and Leave bound the part of the segment, as a fraction from A to B, that is inside the
	// sides tested so far. For a box from 0 to 10 and a segment from (-5, 5) to (15, 5), the left
	// side raises Enter to 0.25 and the right side lowers Leave to 0.75, so it hits.
	double Enter = 0.0, Leave = 1.0;
	const double DX = B.X - A.X, DY = B.Y - A.Y;
	const double P[4] = {-DX, DX, -DY, DY};
	const double Q[4] = {A.X - Left, Right - A.X, A.Y - Top, Bottom - A.Y};
	for (int Side = 0; Side < 4; ++Side)
	{
		// The segment runs parallel to this side: it is either wholly outside it or not limited by
		// it. Handling this here also avoids a division by zero.
		if (P[Side] == 0.0)
		{
			if (Q[Side] < 0.0)
			{
				return false;
			}
			continue;
		}
		const double T = Q[Side] / P[Side];
		// A negative P means the segment heads inwards across this side, a positive one that it
		// heads outwards.
		if (P[Side] < 0.0)
		{
			Enter = std::max(Enter, T);
		}
		else
		{
			Leave = std::min(Leave, T);
		}
		// The strict comparison keeps a segment that only touches a corner, where both are equal,
		// as a hit.
		if (Enter > Leave)
		{
			return false;
		}
	}
	return true;
}

// Width of a text at a font size, by the average advance of DejaVu Sans
// (0.6 em) and a little to spare; UTF-8 continuation bytes take no room.
double TextWidth(const std::string& Text, double FontSize)
{
	std::size_t Characters = 0;
	for (const char Character : Text)
	{
		// Continuation bytes have the bit pattern 10xxxxxx, so a two-byte character counts once.
		Characters += (static_cast<unsigned char>(Character) & 0xC0) != 0x80 ? 1 : 0;
	}
	// Ten characters at size 10 give 0.62 * 10 * 10 + 2 = 64 pixels.
	return 0.62 * FontSize * static_cast<double>(Characters) + 2.0;
}

}  // namespace

std::vector<double> MakeTicks(double Min, double Max, int TargetCount)
{
	// Max must be greater than Min and TargetCount positive, or the logarithm below gives no
	// usable step.
	const double Rough = (Max - Min) / TargetCount;
	const double Magnitude = std::pow(10.0, std::floor(std::log10(Rough)));
	double Step = Magnitude;
	// Takes the first round step not smaller than the rough one. From 0 to 0.9 with a target of 8,
	// Rough is 0.1125 and Magnitude 0.1, so the step becomes 0.2 and the ticks are 0, 0.2, 0.4,
	// 0.6 and 0.8. The factor 10 covers rough steps above five magnitudes.
	for (const double Factor : {1.0, 2.0, 5.0, 10.0})
	{
		Step = Factor * Magnitude;
		if (Step >= Rough)
		{
			break;
		}
	}
	std::vector<double> Ticks;
	// Multiplying a whole index by the step keeps rounding errors from adding up, as repeated
	// addition would. The tolerances of a billionth of a step keep ticks that fall exactly on Min
	// or Max.
	for (double Index = std::ceil(Min / Step - 1e-9); Index * Step <= Max + Step * 1e-9; Index += 1.0)
	{
		Ticks.push_back(Index * Step);
	}
	return Ticks;
}

FSvgChart::FSvgChart(std::string InTitle, FAxis InXAxis, FAxis InYAxis, double InPlotWidth, double InPlotHeight)
    : Title(std::move(InTitle)), XAxis(std::move(InXAxis)), YAxis(std::move(InYAxis)), PlotWidth(InPlotWidth),
      PlotHeight(InPlotHeight)
{
}

double FSvgChart::ToPixelX(double X) const
{
	// The axis range must not be empty, since it is the divisor. Values outside it are not clamped
	// and land outside the plot area.
	return MarginLeft + (X - XAxis.Min) / (XAxis.Max - XAxis.Min) * PlotWidth;
}

double FSvgChart::ToPixelY(double Y) const
{
	// Measured from YAxis.Max because SVG y grows downwards. On an axis from 0 to 1 with a height
	// of 400, 0.25 lands at 48 + 0.75 * 400 = 348.
	return MarginTop + (YAxis.Max - Y) / (YAxis.Max - YAxis.Min) * PlotHeight;
}

void FSvgChart::AddObstacleLine(const std::vector<FPoint>& Points, bool bClosed)
{
	// A closed outline has one more segment, from the last point back to the first, which the
	// modulo below provides. Adding 1 to Index rather than subtracting it from the size keeps an
	// empty list from wrapping around, so the body never runs for it.
	for (std::size_t Index = 0; Index + 1 < Points.size() + (bClosed ? 1 : 0); ++Index)
	{
		const FPoint& A = Points[Index];
		const FPoint& B = Points[(Index + 1) % Points.size()];
		// A segment with a non-finite end is not drawn by AddLine either, so it must not block
		// labels.
		if (std::isfinite(A.X) && std::isfinite(A.Y) && std::isfinite(B.X) && std::isfinite(B.Y))
		{
			ObstacleSegments.push_back({ToPixel(A), ToPixel(B)});
		}
	}
}

void FSvgChart::AddLine(const std::vector<FPoint>& Points, const FStroke& Stroke)
{
	AddObstacleLine(Points, false);
	std::string Path;
	bool bPenDown = false;
	for (const FPoint& Point : Points)
	{
		if (!std::isfinite(Point.X) || !std::isfinite(Point.Y))
		{
			// Lifting the pen makes the next finite point start a new subpath with M, leaving a
			// gap instead of a line across the missing value.
			bPenDown = false;
			continue;
		}
		Path += bPenDown ? " L" : (Path.empty() ? "M" : " M");
		Path += Pixel(ToPixelX(Point.X)) + ' ' + Pixel(ToPixelY(Point.Y));
		bPenDown = true;
	}
	// With no finite point there is nothing to draw, and no path element is written.
	if (Path.empty())
	{
		return;
	}
	Series += "<path d=\"" + Path + "\" fill=\"none\" " + StrokeAttributes(Stroke) + " stroke-linejoin=\"round\"/>\n";
}

void FSvgChart::AddPolygon(const std::vector<FPoint>& Points, const FStroke& Stroke, const std::string& Fill,
                           double FillOpacity)
{
	// An outline without width is invisible, so labels may lie across it. The filled inside is
	// never an obstacle.
	if (Stroke.Width > 0.0)
	{
		AddObstacleLine(Points, true);
	}
	std::string List;
	for (const FPoint& Point : Points)
	{
		List += (List.empty() ? "" : " ") + Pixel(ToPixelX(Point.X)) + ',' + Pixel(ToPixelY(Point.Y));
	}
	Series += "<polygon points=\"" + List + "\" ";
	// Without a fill colour FillOpacity is ignored.
	Series += Fill.empty() ? std::string("fill=\"none\" ")
	                       : "fill=\"" + Fill + "\" fill-opacity=\"" + Pixel(FillOpacity) + "\" ";
	Series += StrokeAttributes(Stroke) + " stroke-linejoin=\"round\"/>\n";
}

void FSvgChart::AddFill(const std::vector<FPoint>& Points, const std::string& Fill)
{
	// These polygons go to their own layer, which Finish places below all series whatever the
	// order of the calls.
	std::string List;
	for (const FPoint& Point : Points)
	{
		List += (List.empty() ? "" : " ") + Pixel(ToPixelX(Point.X)) + ',' + Pixel(ToPixelY(Point.Y));
	}
	// The stroke in the same paint closes the hairline seams that
	// anti-aliasing leaves between neighbouring pieces.
	Fills += "<polygon points=\"" + List + "\" fill=\"" + Fill + "\" stroke=\"" + Fill +
	         "\" stroke-width=\"0.6\" stroke-linejoin=\"round\"/>\n";
}

void FSvgChart::AddDefinition(const std::string& Svg) { Definitions += Svg; }

void FSvgChart::AddVerticalMark(double X, const std::string& Text)
{
	const std::string PixelX = Pixel(ToPixelX(X));
	Series += "<line x1=\"" + PixelX + "\" y1=\"" + Pixel(MarginTop) + "\" x2=\"" + PixelX + "\" y2=\"" +
	          Pixel(MarginTop + PlotHeight) + "\" stroke=\"#555555\" stroke-width=\"1\" stroke-dasharray=\"3,3\"/>\n";
	// The text sits above the frame, outside the clipped plot area, so it must go to the overlay
	// and not to the series.
	Overlay += "<text x=\"" + PixelX + "\" y=\"" + Pixel(MarginTop - 4) +
	           "\" font-size=\"10.00\" text-anchor=\"middle\" fill=\"#555555\">" + EscapeXml(Text) + "</text>\n";
}

bool FSvgChart::IsFree(const FBox& Box) const { return CountOverlaps(Box) == 0; }

int FSvgChart::CountOverlaps(const FBox& Box) const
{
	// Clear of the frame by a few pixels, and wholly inside it.
	constexpr double Clearance = 3.0;
	int Count = 0;
	if (Box.Left < MarginLeft + Clearance || Box.Top < MarginTop + Clearance ||
	    Box.Right > MarginLeft + PlotWidth - Clearance || Box.Bottom > MarginTop + PlotHeight - Clearance)
	{
		// Leaving the frame weighs as much as a hundred overlaps, so a crowded place inside
		// normally beats an empty one outside.
		Count += 100;
	}
	// The box is grown by 1.5 pixels on each side, so that a free label does not stick to its
	// neighbours.
	const double Left = Box.Left - 1.5, Top = Box.Top - 1.5, Right = Box.Right + 1.5, Bottom = Box.Bottom + 1.5;
	for (const auto& [A, B] : ObstacleSegments)
	{
		Count += SegmentHitsBox(A, B, Left, Top, Right, Bottom) ? 1 : 0;
	}
	for (const FBox& Other : ObstacleBoxes)
	{
		// Boxes overlap only when they do so in both directions. Sharing an edge does not count
		// here, whereas a segment that touches the box does.
		Count += Other.Left < Right && Left < Other.Right && Other.Top < Bottom && Top < Other.Bottom ? 1 : 0;
	}
	return Count;
}

bool FSvgChart::AddPlacedLabel(FPoint Point, const std::vector<std::string>& Lines, double DirectionX,
                               double DirectionY, double FontSize)
{
	// From here on everything is in pixels with y downwards, so a direction of (0, -1) points up.
	// A direction of (0, 0) gives angle 0, to the right.
	const FPoint Anchor = ToPixel(Point);
	double Width = 0.0;
	for (const std::string& Line : Lines)
	{
		Width = std::max(Width, TextWidth(Line, FontSize));
	}
	const double LineHeight = 1.2 * FontSize;
	const double Height = LineHeight * static_cast<double>(Lines.size());
	const double BaseAngle = std::atan2(DirectionY, DirectionX);

	// The box whose nearest point to the anchor lies Distance away in the
	// direction Angle: its centre is pushed out by half its extent there.
	auto BoxAt = [&](double Distance, double Angle)
	{
		const double CX = std::cos(Angle), CY = std::sin(Angle);
		// Reach is the distance from the box's centre to its edge along the angle, set by
		// whichever side is met first. For a box of 40 by 12 at angle 0 it is 20, so at Distance 5
		// the centre lies 25 pixels from the anchor. The huge value stands in for a side that the
		// ray runs parallel to.
		const double Reach = std::min(std::fabs(CX) > 1e-9 ? Width / 2 / std::fabs(CX) : 1e300,
		                              std::fabs(CY) > 1e-9 ? Height / 2 / std::fabs(CY) : 1e300);
		const double CenterX = Anchor.X + CX * (Distance + Reach);
		const double CenterY = Anchor.Y + CY * (Distance + Reach);
		return FBox{CenterX - Width / 2, CenterY - Height / 2, CenterX + Width / 2, CenterY + Height / 2};
	};
	constexpr double Distances[] = {5, 9, 14, 20, 28, 38, 50, 65, 85, 110, 140, 180, 230};
	constexpr int Directions = 24;
	// Starting with the nearest place in the preferred direction guarantees a box to draw even
	// when nothing is free.
	FBox Best = BoxAt(Distances[0], BaseAngle);
	double BestDistance = Distances[0];
	int BestOverlaps = CountOverlaps(Best);
	for (const double Distance : Distances)
	{
		// Steps 0, 1, 2, 3 turn by 0, -15, 15 and -30 degrees, and step 23 ends at -180, so the
		// whole circle is covered. The integer division makes the pairs. The search stops as soon
		// as a free box is found.
		for (int Step = 0; Step < Directions && BestOverlaps > 0; ++Step)
		{
			// Alternately either side of the preferred direction.
			const double Turn = (Step + 1) / 2 * (Step % 2 == 0 ? 1.0 : -1.0) * (2.0 * 3.14159265358979 / Directions);
			const FBox Box = BoxAt(Distance, BaseAngle + Turn);
			const int Overlaps = CountOverlaps(Box);
			// Only a strict improvement replaces the best box, so on a tie the nearer one, or the
			// one closer to the preferred direction, stays.
			if (Overlaps < BestOverlaps)
			{
				Best = Box;
				BestDistance = Distance;
				BestOverlaps = Overlaps;
			}
		}
		if (BestOverlaps == 0)
		{
			break;
		}
	}
	// Of the distances tried, 5 and 9 are close enough to go without a leader; from 14 on there is
	// one.
	if (BestDistance > 12.0)
	{
		// The leader runs from the point to the nearest point of the box.
		const double ToX = std::clamp(Anchor.X, Best.Left, Best.Right);
		const double ToY = std::clamp(Anchor.Y, Best.Top, Best.Bottom);
		Overlay += "<line x1=\"" + Pixel(Anchor.X) + "\" y1=\"" + Pixel(Anchor.Y) + "\" x2=\"" + Pixel(ToX) +
		           "\" y2=\"" + Pixel(ToY) + "\" stroke=\"#777777\" stroke-width=\"0.6\"/>\n";
		// Later labels must also keep clear of this leader.
		ObstacleSegments.push_back({Anchor, {ToX, ToY}});
	}
	Overlay += "<text font-size=\"" + Pixel(FontSize) + "\">";
	for (std::size_t Index = 0; Index < Lines.size(); ++Index)
	{
		// The baseline sits about 0.8 em below the top of the line.
		Overlay += "<tspan x=\"" + Pixel(Best.Left + 1.0) + "\" y=\"" +
		           Pixel(Best.Top + LineHeight * static_cast<double>(Index) + 0.85 * FontSize) + "\">" +
		           EscapeXml(Lines[Index]) + "</tspan>";
	}
	Overlay += "</text>\n";
	// Recorded even when the label overlaps something, so that later labels avoid it too.
	ObstacleBoxes.push_back(Best);
	return BestOverlaps == 0;
}

void FSvgChart::AddMarker(FPoint Point, double Radius, const FStroke& Stroke, const std::string& Fill)
{
	const FPoint Center = ToPixel(Point);
	// The extra pixel leaves room for the outline. A marker of radius 3 thus blocks 4 pixels each
	// way; a label box at distance 5, grown to 3.5, overlaps it, so the search moves on to 9.
	ObstacleBoxes.push_back(
	    {Center.X - Radius - 1.0, Center.Y - Radius - 1.0, Center.X + Radius + 1.0, Center.Y + Radius + 1.0});
	Overlay += "<circle cx=\"" + Pixel(ToPixelX(Point.X)) + "\" cy=\"" + Pixel(ToPixelY(Point.Y)) + "\" r=\"" +
	           Pixel(Radius) + "\" fill=\"" + Fill + "\" " + StrokeAttributes(Stroke) + "/>\n";
}

void FSvgChart::AddLabel(FPoint Point, const std::string& Text, double DX, double DY, const char* Anchor,
                         double FontSize)
{
	// The offsets are added after the conversion, so they do not depend on the axis scales, and a
	// positive DY moves the text down. The position is that of the baseline.
	Overlay += "<text x=\"" + Pixel(ToPixelX(Point.X) + DX) + "\" y=\"" + Pixel(ToPixelY(Point.Y) + DY) +
	           "\" font-size=\"" + Pixel(FontSize) + "\" text-anchor=\"" + Anchor + "\">" + EscapeXml(Text) +
	           "</text>\n";
}

void FSvgChart::AddLegendEntry(const std::string& Label, const FStroke& Stroke, bool bMarker)
{
	LegendEntries.push_back({Label, Stroke, bMarker});
}

std::string FSvgChart::AxisTicks() const
{
	std::string Text = "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
	const std::vector<double> XTicks = MakeTicks(XAxis.Min, XAxis.Max, 8);
	const std::vector<double> YTicks = MakeTicks(YAxis.Min, YAxis.Max, 8);
	for (const double X : XTicks)
	{
		// The grid comes first in the text, and Finish puts this text before the series, so data
		// lines are painted over it.
		Text += "<line x1=\"" + Pixel(ToPixelX(X)) + "\" y1=\"" + Pixel(MarginTop) + "\" x2=\"" + Pixel(ToPixelX(X)) +
		        "\" y2=\"" + Pixel(MarginTop + PlotHeight) + "\"/>\n";
	}
	for (const double Y : YTicks)
	{
		Text += "<line x1=\"" + Pixel(MarginLeft) + "\" y1=\"" + Pixel(ToPixelY(Y)) + "\" x2=\"" +
		        Pixel(MarginLeft + PlotWidth) + "\" y2=\"" + Pixel(ToPixelY(Y)) + "\"/>\n";
	}
	Text += "</g>\n<g font-size=\"12\" fill=\"#000000\">\n";
	// TickText needs the step to choose the decimals, so it is taken back from the first two
	// ticks. With fewer than two ticks a step of 1 is assumed, which prints no decimals.
	const double XStep = XTicks.size() > 1 ? XTicks[1] - XTicks[0] : 1.0;
	const double YStep = YTicks.size() > 1 ? YTicks[1] - YTicks[0] : 1.0;
	for (const double X : XTicks)
	{
		Text += "<line x1=\"" + Pixel(ToPixelX(X)) + "\" y1=\"" + Pixel(MarginTop + PlotHeight) + "\" x2=\"" +
		        Pixel(ToPixelX(X)) + "\" y2=\"" + Pixel(MarginTop + PlotHeight + 5) + "\" stroke=\"#000000\"/>\n";
		Text += "<text x=\"" + Pixel(ToPixelX(X)) + "\" y=\"" + Pixel(MarginTop + PlotHeight + 19) +
		        "\" text-anchor=\"middle\">" + TickText(X, XStep) + "</text>\n";
	}
	for (const double Y : YTicks)
	{
		Text += "<line x1=\"" + Pixel(MarginLeft - 5) + "\" y1=\"" + Pixel(ToPixelY(Y)) + "\" x2=\"" +
		        Pixel(MarginLeft) + "\" y2=\"" + Pixel(ToPixelY(Y)) + "\" stroke=\"#000000\"/>\n";
		// Lowering the baseline by 4 pixels roughly centres the 12-pixel text on its tick.
		Text += "<text x=\"" + Pixel(MarginLeft - 8) + "\" y=\"" + Pixel(ToPixelY(Y) + 4) + "\" text-anchor=\"end\">" +
		        TickText(Y, YStep) + "</text>\n";
	}
	Text += "</g>\n";
	// Axis titles: x centred below, y rotated along the left edge.
	Text += "<text x=\"" + Pixel(MarginLeft + PlotWidth / 2) + "\" y=\"" + Pixel(MarginTop + PlotHeight + 42) +
	        "\" font-size=\"14\" text-anchor=\"middle\">" + EscapeXml(XAxis.Label) + "</text>\n";
	// The text is drawn at the origin, turned there and then moved; SVG applies the rightmost
	// transform first.
	Text += "<text transform=\"translate(" + Pixel(20) + ' ' + Pixel(MarginTop + PlotHeight / 2) +
	        ") rotate(-90)\" font-size=\"14\" text-anchor=\"middle\">" + EscapeXml(YAxis.Label) + "</text>\n";
	return Text;
}

double FSvgChart::GetLegendWidth() const
{
	// About 7 pixels per character at the legend's font size.
	std::size_t Longest = 0;
	for (const FLegendEntry& Entry : LegendEntries)
	{
		Longest = std::max(Longest, Entry.Label.size());
	}
	// The fixed part is 8 pixels before the sample, 38 up to the text and 8 after it. Ten
	// characters give 124. Length is counted in bytes, so labels with multi-byte characters get a
	// wider box.
	return 54.0 + 7.0 * static_cast<double>(Longest);
}

std::string FSvgChart::Legend() const
{
	const double Left = MarginLeft + PlotWidth + LegendGap;
	std::string Text = "<g font-size=\"12\">\n";
	Text += "<rect x=\"" + Pixel(Left - 8) + "\" y=\"" + Pixel(MarginTop) + "\" width=\"" + Pixel(GetLegendWidth()) +
	        "\" height=\"" + Pixel(LegendEntries.size() * LegendRowHeight + 12) +
	        "\" fill=\"#ffffff\" stroke=\"#999999\"/>\n";
	// The middle of the first row, 6 pixels below the box's top edge plus half a row: 48 + 6 + 9 =
	// 63.
	double Y = MarginTop + 6 + LegendRowHeight / 2;
	for (const FLegendEntry& Entry : LegendEntries)
	{
		Text += "<line x1=\"" + Pixel(Left) + "\" y1=\"" + Pixel(Y) + "\" x2=\"" + Pixel(Left + 30) + "\" y2=\"" +
		        Pixel(Y) + "\" " + StrokeAttributes(Entry.Stroke) + "/>\n";
		if (Entry.bMarker)
		{
			Text += "<circle cx=\"" + Pixel(Left + 15) + "\" cy=\"" + Pixel(Y) + "\" r=\"3\" fill=\"#ffffff\" " +
			        StrokeAttributes(Entry.Stroke) + "/>\n";
		}
		Text +=
		    "<text x=\"" + Pixel(Left + 38) + "\" y=\"" + Pixel(Y + 4) + "\">" + EscapeXml(Entry.Label) + "</text>\n";
		Y += LegendRowHeight;
	}
	Text += "</g>\n";
	return Text;
}

std::string FSvgChart::Finish() const
{
	// Must match the box height used in Legend. The page takes the taller of plot and legend, so a
	// long legend extends the page instead of being cut off.
	const double LegendHeight = LegendEntries.size() * LegendRowHeight + 12;
	const double Width = MarginLeft + PlotWidth + LegendGap + GetLegendWidth() + MarginRight;
	const double Height = MarginTop + std::max(PlotHeight, LegendHeight) + MarginBottom;
	std::string Text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
	// The viewBox equals the size, so one SVG unit is one pixel and the coordinates computed
	// earlier hold unchanged.
	Text += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + Pixel(Width) + "\" height=\"" +
	        Pixel(Height) + "\" viewBox=\"0 0 " + Pixel(Width) + ' ' + Pixel(Height) +
	        "\" font-family=\"DejaVu Sans, Helvetica, Arial, sans-serif\">\n";
	Text += "<title>" + EscapeXml(Title) + "</title>\n";
	Text += "<defs><clipPath id=\"plot-area\"><rect x=\"" + Pixel(MarginLeft) + "\" y=\"" + Pixel(MarginTop) +
	        "\" width=\"" + Pixel(PlotWidth) + "\" height=\"" + Pixel(PlotHeight) + "\"/></clipPath>\n" + Definitions +
	        "</defs>\n";
	Text +=
	    "<rect x=\"0\" y=\"0\" width=\"" + Pixel(Width) + "\" height=\"" + Pixel(Height) + "\" fill=\"#ffffff\"/>\n";
	Text += "<text x=\"" + Pixel(MarginLeft + PlotWidth / 2) + "\" y=\"" + Pixel(MarginTop - 18) +
	        "\" font-size=\"16\" font-weight=\"bold\" text-anchor=\"middle\">" + EscapeXml(Title) + "</text>\n";
	Text += AxisTicks();
	// Series are clipped to the plot area; markers and labels are not, so
	// that a label beside a point near the edge stays whole.
	Text += "<g clip-path=\"url(#plot-area)\">\n" + Fills + Series + "</g>\n" + Overlay;
	// Drawn after the data so that lines clipped at the edge do not cover the frame.
	Text += "<rect x=\"" + Pixel(MarginLeft) + "\" y=\"" + Pixel(MarginTop) + "\" width=\"" + Pixel(PlotWidth) +
	        "\" height=\"" + Pixel(PlotHeight) + "\" fill=\"none\" stroke=\"#000000\"/>\n";
	Text += Legend();
	Text += "</svg>\n";
	return Text;
}

}  // namespace Vesk::ColorTool
