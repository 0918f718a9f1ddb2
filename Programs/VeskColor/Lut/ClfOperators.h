// A chain written as Common LUT Format process nodes instead of a table:
// the curves as Log and Exponent nodes, the transform as a Matrix node, the
// clamps as Range nodes.
#pragma once

#include <string>

#include "ColorConversion.h"
#include "Lut/LutFormat.h"
#include "Pipeline/Names.h"
#include "Pipeline/StageOptions.h"

namespace Vesk::ColorTool
{

/// Whether Encoding has a Log or Exponent node with its formula (ST2084
/// and CanonLog have none; None and Linear need none).
bool HasClfOperator(Vesk::Color::EEncoding Encoding);

/// The .clf text of Conversion as process nodes, in the order the chain
/// runs: decode, the scales and the matrix (one Matrix node, left out for
/// a chain without a transform), the clamp (a Range node), encode, the range clamp. The
/// nodes evaluate the library's formulas in the reader's own arithmetic, so
/// the results agree to float rounding, not bit for bit. Exponent nodes
/// clamp negative inputs to 0 where the library gives NaN. An encoding
/// without a node is an FToolError that names it.
std::string WriteClfOperators(const Vesk::Color::FColorConversion& Conversion, const FLutText& Text);

}  // namespace Vesk::ColorTool
