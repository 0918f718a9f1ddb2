// Shader: GLSL/HLSL text of a conversion, written from the CPU's constants and order of operations.
//
// The transfer curves as shader code: one body per curve and direction,
// written in the order of the CPU's curves, over the CPU's constants.
#pragma once

#include <span>

#include "ShaderSource.h"

namespace Vesk::Color::Private
{

/// A named constant of a curve's shader body: a local `const float` of the
/// helper function, printed so that it reads back to Value's bits.
struct FShaderConstant
{
	const char* Name;
	float Value;
};

/// One curve as the body of a shader function of one float argument `x`.
/// Body is shared by every language and holds these placeholders, expanded
/// by the writer: `$P` (the precise qualifier and the float type of a
/// step), `$F` (the float type), `$Log10(` (the base-10 logarithm helper),
/// `$NaN` and `$NegInf` (the quiet NaN and -infinity by their bits). Every
/// other number in Body is a small integer, exact in any float format.
struct FShaderCurve
{
	const char* Name;  ///< e.g. "SRGBEncode"; the helper is <prefix>_<Name>
	std::span<const FShaderConstant> Constants;
	const char* Body;
};

/// The curve of a valid encoding other than None and Linear; Name is null
/// for None, Linear (the identity) and invalid encodings.
FShaderCurve GetShaderCurve(EEncoding Encoding, ECurveDirection Direction);

/// The float nearest ln 10, the divisor of every base-10 logarithm.
float GetShaderLn10();

}  // namespace Vesk::Color::Private
