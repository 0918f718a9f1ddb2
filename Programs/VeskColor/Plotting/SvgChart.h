// A chart drawn as SVG: a plot area with axes, ticks, grid and labels, data
// series clipped to it, and a legend on the right.
#pragma once

#include <string>
#include <vector>

namespace Vesk::ColorTool
{

struct FPoint
{
	double X;
	double Y;
};

struct FAxis
{
	double Min;
	double Max;
	std::string Label;
};

/// How a series or legend entry is drawn.
struct FStroke
{
	std::string Color = "#000000";
	double Width = 1.5;
	std::string Dash;  ///< SVG stroke-dasharray, empty for a solid line
};

class FSvgChart
{
public:
	/// PlotWidth and PlotHeight are the size of the plot area in pixels.
	FSvgChart(std::string Title, FAxis XAxis, FAxis YAxis, double PlotWidth, double PlotHeight);

	/// An open line through Points (data coordinates). Non-finite points
	/// break the line into pieces.
	void AddLine(const std::vector<FPoint>& Points, const FStroke& Stroke);
	/// A closed outline, optionally filled (Fill empty: no fill).
	void AddPolygon(const std::vector<FPoint>& Points, const FStroke& Stroke, const std::string& Fill = {},
	                double FillOpacity = 0.0);
	/// A small circle at a data point.
	void AddMarker(FPoint Point, double Radius, const FStroke& Stroke, const std::string& Fill);
	/// A label at a data point, moved by (DX, DY) pixels; Anchor is start,
	/// middle or end.
	void AddLabel(FPoint Point, const std::string& Text, double DX, double DY, const char* Anchor = "start",
	              double FontSize = 11.0);

	/// A label of one or more lines beside a data point, placed where its box
	/// crosses no line, marker, label or the frame drawn so far: tried at
	/// growing distances, first in the direction (DirectionX, DirectionY)
	/// (pixels, y down), then all around. Far from its point it gets a thin
	/// leader line to it. Draw the lines and markers first. Returns false
	/// when no free place was found (the label then goes where it overlaps
	/// least).
	bool AddPlacedLabel(FPoint Point, const std::vector<std::string>& Lines, double DirectionX, double DirectionY,
	                    double FontSize = 10.0);

	/// A filled polygon that is neither drawn with a stroke nor an obstacle
	/// to labels: Fill is an SVG paint ("#rrggbb" or "url(#id)").
	void AddFill(const std::vector<FPoint>& Points, const std::string& Fill);
	/// Raw SVG put in the document's <defs> (gradients for AddFill).
	void AddDefinition(const std::string& Svg);
	/// Pixel position of a data point.
	FPoint ToPixel(FPoint Point) const { return {ToPixelX(Point.X), ToPixelY(Point.Y)}; }

	/// A dashed vertical line across the plot area at X, with Text above the
	/// frame.
	void AddVerticalMark(double X, const std::string& Text);

	/// A legend line: a stroke sample, an optional marker, the label.
	void AddLegendEntry(const std::string& Label, const FStroke& Stroke, bool bMarker = false);

	/// The complete SVG document.
	std::string Finish() const;

private:
	double ToPixelX(double X) const;
	double ToPixelY(double Y) const;
	std::string AxisTicks() const;
	std::string Legend() const;
	double GetLegendWidth() const;

	struct FLegendEntry
	{
		std::string Label;
		FStroke Stroke;
		bool bMarker;
	};

	/// A rectangle in pixels.
	struct FBox
	{
		double Left, Top, Right, Bottom;
	};
	void AddObstacleLine(const std::vector<FPoint>& Points, bool bClosed);
	bool IsFree(const FBox& Box) const;
	int CountOverlaps(const FBox& Box) const;

	std::string Title;
	FAxis XAxis;
	FAxis YAxis;
	double PlotWidth;
	double PlotHeight;
	std::string Definitions;
	std::string Fills;
	std::string Series;
	std::string Overlay;
	// What a placed label must keep clear of, in pixels.
	std::vector<std::pair<FPoint, FPoint>> ObstacleSegments;
	std::vector<FBox> ObstacleBoxes;
	std::vector<FLegendEntry> LegendEntries;
};

/// Tick positions between Min and Max at a step of 1, 2 or 5 times a power
/// of ten, about TargetCount of them.
std::vector<double> MakeTicks(double Min, double Max, int TargetCount);

}  // namespace Vesk::ColorTool
