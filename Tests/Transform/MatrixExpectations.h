// Matrix comparisons shared by the transform tests.
#pragma once

#include <cmath>

#include <gtest/gtest.h>

#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "TestSupport.h"

namespace VeskTest
{

using FRows = double[4][4];

/// Every element within Tolerance of Expected (inclusive; NaN fails).
inline void ExpectRowsNear(const FRows& Expected, const Vesk::Math::TMatrix<double>& Actual, double Tolerance)
{
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			EXPECT_NEAR(Expected[I][J], Actual.M[I][J], Tolerance) << "[" << I << "][" << J << "]";
}

/// True when the transpose of Actual is within Tolerance of Expected: used to
/// show that a figure would reject a matrix with rows and columns exchanged.
inline bool TransposeIsNear(const FRows& Expected, const Vesk::Math::TMatrix<double>& Actual, double Tolerance)
{
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			if (!(std::fabs(Expected[I][J] - Actual.M[J][I]) <= Tolerance))
				return false;
	return true;
}

inline Vesk::Math::TMatrix<double> Multiply(const Vesk::Math::TMatrix<double>& A, const Vesk::Math::TMatrix<double>& B)
{
	Vesk::Math::TMatrix<double> Result;
	Vesk::VectorMatrixMultiply(&Result, &A, &B);
	return Result;
}

/// XYZ of the white point x, y with luminance Y = 1.
inline Vesk::Math::TVector<double> WhiteXYZ(double X, double Y) { return {X / Y, 1.0, (1.0 - X - Y) / Y}; }

}  // namespace VeskTest
