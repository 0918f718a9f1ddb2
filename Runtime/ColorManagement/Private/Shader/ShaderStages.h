// Shader: the bodies of the helpers that run a conversion's linear steps
// (nits, scales, clamps) on one channel, written as the CPU runs them.
#pragma once

#include <string>

#include "Conversion/ConversionSteps.h"

namespace Vesk::Color::Private
{

// The body of the helper that runs the steps between the decode and the
// matrix on one channel, in the CPU's order: / DecodeNits, then * DecodeScale.
std::string AfterDecodeBody(const Private::FConversionSteps& Steps);

// The steps between the matrix and the encode: / EncodeScale, * EncodeNits, then
// the clamp of the linear value. The comparisons are written as the CPU's,
// so that a value passes a bound exactly where it does there.
std::string BeforeEncodeBody(const Private::FConversionSteps& Steps);

/// The Range clamp of an encoded value to [0, 1].
inline constexpr const char* EncodedClampBody = "return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);\n";

}  // namespace Vesk::Color::Private
