// Baking a color pipeline into a 3D LUT in the .cube text format.
#pragma once

#include <string>

#include "Pipeline/ColorPipeline.h"

namespace Vesk::ColorTool
{

inline constexpr int MinCubeSize = 2;
inline constexpr int MaxCubeSize = 129;

/// The text of a .cube file: a comment line, TITLE, LUT_3D_SIZE, DOMAIN_MIN
/// 0 0 0, DOMAIN_MAX 1 1 1, then Size^3 lines "R G B" (%.9g) with red varying
/// fastest, then green, then blue. Lattice point (i, j, k) is the input
/// color (i, j, k) / (Size - 1), each a float quotient, with alpha 1, run
/// through the pipeline. Size must lie in [MinCubeSize, MaxCubeSize].
std::string MakeCubeLut(const FColorPipeline& Pipeline, int Size, const std::string& Title, const std::string& Comment);

}  // namespace Vesk::ColorTool
