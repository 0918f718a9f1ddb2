// The two SVG pictures of plot: the encode curves, and the CIE 1931 xy
// chromaticity diagram with gamuts and the Planckian locus.
#pragma once

#include <string>
#include <vector>

#include "ColorSpace.h"
#include "TransferFunctions.h"

namespace Vesk::ColorTool
{

struct FCurvesPlotOptions
{
	/// Right end of the linear axis.
	double LinearMax = 1.0;
	/// Nits that linear 1.0 stands for on the ST2084 curve, whose linear
	/// side is absolute luminance.
	double PqNitsPerUnit = 100.0;
	/// The curves to draw, in this order; empty: every encoding but None
	/// (the same curve as Linear).
	std::vector<Vesk::Color::EEncoding> Curves;
	/// The linear axis in stops from 0.18 (log2(linear / 0.18)), from
	/// MinStops up to LinearMax, instead of linear from 0.
	bool bLogarithmic = false;
	double MinStops = -10.0;
};

/// The encode curves on one chart, linear in [0, LinearMax] (or in stops)
/// against the encoded value, with a mark at linear 0.18.
std::string MakeCurvesSvg(const FCurvesPlotOptions& Options);

struct FPlottedGamut
{
	std::string Name;
	Vesk::Color::FColorSpaceChromaticities Chromaticities;
};

/// The xy diagram: spectral locus and line of purples (filled with the
/// colors of its chromaticities when bFill, else a light grey), the gamut
/// triangles, their white points (one marker where several coincide,
/// labelled with all their gamuts' names), and the Planckian locus from
/// 1000 K to 15000 K with labelled temperatures. Labels are placed clear of
/// every line, marker, other label and the frame.
std::string MakeGamutsSvg(const std::vector<FPlottedGamut>& Gamuts, bool bFill);

}  // namespace Vesk::ColorTool
