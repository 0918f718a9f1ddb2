// The two SVG pictures of plot: the encode curves, and the CIE 1931 xy
// chromaticity diagram with gamuts and the Planckian locus.
#pragma once

#include <string>
#include <vector>

#include "ColorSpace.h"

namespace Vesk::ColorTool
{

struct FCurvesPlotOptions
{
	/// Right end of the linear axis.
	double LinearMax = 1.0;
	/// Nits that linear 1.0 stands for on the ST2084 curve, whose linear
	/// side is absolute luminance.
	double PqNitsPerUnit = 100.0;
};

/// Every encode curve (None is the same curve as Linear and drawn once) on
/// one chart, linear in [0, LinearMax] against the encoded value.
std::string MakeCurvesSvg(const FCurvesPlotOptions& Options);

struct FPlottedGamut
{
	std::string Name;
	Vesk::Color::FColorSpaceChromaticities Chromaticities;
};

/// The xy diagram: spectral locus and line of purples, the gamut triangles
/// with their white points, and the Planckian locus from 1000 K to 15000 K
/// with labelled temperatures.
std::string MakeGamutsSvg(const std::vector<FPlottedGamut>& Gamuts);

}  // namespace Vesk::ColorTool
