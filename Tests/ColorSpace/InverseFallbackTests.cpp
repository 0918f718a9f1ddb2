// White-box: the inverse with identity fallback shared by color spaces and
// chromatic adaptation.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ColorSpaces/MatrixInverse.h"
#include "TestSupport.h"

using Vesk::Color::Private::InverseWithIdentityFallback;
using Vesk::Math::TMatrix;

namespace
{
TMatrix<double> Filled3x3(double Value)
{
	TMatrix<double> M = TMatrix<double>::Identity;
	for (int I = 0; I < 3; ++I)
		for (int J = 0; J < 3; ++J)
			M.M[I][J] = Value;
	return M;
}

bool IsIdentity(const TMatrix<double>& M)
{
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			if (M.M[I][J] != (I == J ? 1.0 : 0.0))
				return false;
	return true;
}
}  // namespace

TEST(InverseFallback, ThresholdIsTheFloatOneEMinusEightWidened)
{
	constexpr double Threshold = 9.99999993922529e-09;
	static_assert(Threshold == static_cast<double>(1.e-8f));

	// At the threshold (inclusive) and below: identity, whatever row/column 3 hold.
	TMatrix<double> AtThreshold = Filled3x3(-Threshold);
	AtThreshold.M[3][3] = 0.0;
	AtThreshold.M[0][3] = 5.0;
	EXPECT_TRUE(IsIdentity(InverseWithIdentityFallback(AtThreshold)));

	// The double 1e-8 is above the widened float, so it goes to MatrixInverse.
	// A matrix with equal elements in the 3x3 block is singular: MatrixInverse
	// writes the identity too, so use a diagonal one to tell the paths apart.
	TMatrix<double> Diagonal = TMatrix<double>::Identity;
	Diagonal.M[0][0] = Diagonal.M[1][1] = Diagonal.M[2][2] = 1e-8;
	const TMatrix<double> Inverse = InverseWithIdentityFallback(Diagonal);
	EXPECT_NEAR(Inverse.M[0][0], 1e8, 1e-6);

	TMatrix<double> DiagonalAt = Diagonal;
	DiagonalAt.M[0][0] = DiagonalAt.M[1][1] = DiagonalAt.M[2][2] = Threshold;
	EXPECT_TRUE(IsIdentity(InverseWithIdentityFallback(DiagonalAt)));
}

TEST(InverseFallback, NaNElementFailsTheTestAndGoesToMatrixInverse)
{
	TMatrix<double> M = Filled3x3(0.0);
	M.M[1][2] = std::numeric_limits<double>::quiet_NaN();
	const TMatrix<double> Inverse = InverseWithIdentityFallback(M);
	EXPECT_TRUE(std::isnan(Inverse.M[0][0]));
}

TEST(InverseFallback, OneLargeElementAnywhereInTheBlockGoesToMatrixInverse)
{
	// A tiny diagonal (below the threshold) with one element of the 3x3
	// block large: triangular or diagonal, so invertible, and its inverse
	// (entries near 1e9) is far from the identity. The test must look at
	// every row and column of the block, row 2 and column 2 included.
	for (int Row = 0; Row < 3; ++Row)
	{
		for (int Col = 0; Col < 3; ++Col)
		{
			TMatrix<double> M = TMatrix<double>::Identity;
			M.M[0][0] = M.M[1][1] = M.M[2][2] = 1e-9;
			M.M[Row][Col] = 2.0;
			TMatrix<double> Expected;
			ASSERT_TRUE(Vesk::FMath::MatrixInverse(&Expected, &M));
			const TMatrix<double> Inverse = InverseWithIdentityFallback(M);
			EXPECT_FALSE(IsIdentity(Inverse)) << Row << "," << Col;
			for (int I = 0; I < 4; ++I)
				for (int J = 0; J < 4; ++J)
					EXPECT_DOUBLE_BITS(Expected.M[I][J], Inverse.M[I][J]) << Row << "," << Col;
		}
	}
}

TEST(InverseFallback, RegularMatrixIsInverted)
{
	TMatrix<double> M = TMatrix<double>::Identity;
	M.M[0][0] = 2.0;
	M.M[1][0] = 1.0;
	const TMatrix<double> Inverse = InverseWithIdentityFallback(M);
	EXPECT_EQ(Inverse.M[0][0], 0.5);
	EXPECT_EQ(Inverse.M[1][0], -0.5);
}
