// The linear stages a conversion runs around its transform: a scale after
// the decode and before the encode, with the luminance of an ST2084 end, and
// the clamp that keeps the encode inside the values it is defined for.
#pragma once

#include "CoreExport.h"

namespace Vesk::Color
{

/// What happens to linear values just before the encode. 8-bit.
enum class EClampPolicy : uint8
{
	/// Nothing: the encode sees every value, negative ones included (a power
	/// curve then gives NaN, as Encode does).
	None = 0,
	/// Linear values below 0 become +0 (-0 stays -0; NaN and +infinity go
	/// through, -infinity becomes 0).
	Negative = 1,
	/// Linear values into the encode's domain [Decode(E, 0), Decode(E, 1)]
	/// (E the encode encoding; for None and Linear, [0, 1]), and the encoded
	/// values into [0, 1]. Infinities are clamped like any value; NaN goes
	/// through both clamps, so a chain that still makes one shows it.
	Range = 2,
	Max,  ///< number of policies, not a policy; this value and above clamp nothing
};

/// The stages of a conversion between its curves and its transform, in the
/// order a conversion runs them:
///
///     decode
///     [ST2084 decode only] value / Nits        (when Nits != 1)
///     value * DecodeScale                      (when DecodeScale != 1)
///     transform
///     value / EncodeScale                      (when EncodeScale != 1)
///     [ST2084 encode only] value * Nits        (when Nits != 1)
///     clamp of the linear value (Clamp)
///     encode
///     [Range only] clamp of the encoded value to [0, 1]
///
/// Each step is one single-precision operation on R, G and B; alpha is never
/// touched by them. A step whose factor is 1 is not run at all, so the
/// defaults leave every bit (a signalling NaN included) as it is. The
/// factors are not validated: a zero, negative, infinite or NaN factor goes
/// through the operations by IEEE rules.
struct FConversionStages
{
	/// Scale after the decode: the decoded (and nits-divided) values are
	/// multiplied by DecodeScale, so an input whose white is at linear 1
	/// becomes one whose white is at DecodeScale.
	float DecodeScale = 1.0f;

	/// Scale before the encode: the linear values are divided by
	/// EncodeScale, so a linear EncodeScale encodes as linear 1 would without
	/// it. With DecodeScale == EncodeScale the two cancel through the
	/// transform (as a scene-linear exposure of the working values).
	float EncodeScale = 1.0f;

	/// Luminance in nits of linear 1.0 at an ST2084 (PQ) end. The ST2084
	/// curves are in nits on their linear side (10000 encodes to 1), so an
	/// ST2084 decode's result is divided by Nits and an ST2084 encode's
	/// input multiplied by Nits: with Nits = 100, linear 1.0 is 100 nits.
	/// No effect at an end of any other encoding.
	float Nits = 1.0f;

	EClampPolicy Clamp = EClampPolicy::None;

	/// Whether every stage leaves the values as they are.
	constexpr bool IsIdentity() const
	{
		return DecodeScale == 1.0f && EncodeScale == 1.0f && Nits == 1.0f && Clamp == EClampPolicy::None;
	}

	friend constexpr bool operator==(const FConversionStages&, const FConversionStages&) = default;
};

}  // namespace Vesk::Color
