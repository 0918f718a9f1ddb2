// The white point of a color space as the transform code sees it: derived
// from the RGB-to-XYZ matrix, not read from the stored chromaticities.
#pragma once

#include <cmath>

#include "Kernels/RowVector.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Vesk::Color::Private
{

/// XYZ of the RGB white: (1, 1, 1, 0) x RgbToXYZ, first three components.
/// For a space built from valid chromaticities this is its white with Y = 1,
/// to within rounding.
inline Math::TVector<double> CalcWhitePoint(const Math::TMatrix<double>& RgbToXYZ)
{
	return MultiplyRowVector(Math::TVector<double>::OneVector, RgbToXYZ);
}

/// True when X, Y and Z each differ by at most 1e-7 (inclusive, in double).
/// A NaN difference counts as unequal.
inline bool WhitePointsEqual(const Math::TVector<double>& A, const Math::TVector<double>& B)
{
	constexpr double Tolerance = 1.e-7;
	return std::fabs(A.X - B.X) <= Tolerance && std::fabs(A.Y - B.Y) <= Tolerance && std::fabs(A.Z - B.Z) <= Tolerance;
}

}  // namespace Vesk::Color::Private
