// Linear RGBA color of the host: four single-precision floats.
#pragma once

#include "Math/Vector.h"

namespace Vesk
{

/// A linear color, R, G, B and A in single precision. Trivially copyable.
struct FLinearColor
{
	float R = 0.0f;
	float G = 0.0f;
	float B = 0.0f;
	float A = 0.0f;

	constexpr FLinearColor() = default;
	constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.0f) : R(InR), G(InG), B(InB), A(InA) {}

	/// R, G, B = X, Y, Z each rounded to single precision; A = 1.
	constexpr explicit FLinearColor(const Math::TVector<double>& V)
	    : R(static_cast<float>(V.X)), G(static_cast<float>(V.Y)), B(static_cast<float>(V.Z)), A(1.0f)
	{
	}
};

}  // namespace Vesk
