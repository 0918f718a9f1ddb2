#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Math/LinearColor.h"
#include "Math/Matrix.h"
#include "TestSupport.h"

using Vesk::FMath;
using Vesk::Math::TMatrix;

namespace
{
TMatrix<double> Product(const TMatrix<double>& A, const TMatrix<double>& B)
{
	TMatrix<double> R;
	Vesk::VectorMatrixMultiply(&R, &A, &B);
	return R;
}
}  // namespace

TEST(Matrix, ProductIsRowTimesColumn)
{
	// A non-symmetric pair: a transposed product would give other elements.
	const TMatrix<double> A = {{{1, 2, 0, 0}, {0, 1, 3, 0}, {0, 0, 1, 0}, {4, 0, 0, 1}}};
	const TMatrix<double> B = {{{2, 0, 0, 0}, {0, 3, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 5}}};
	const TMatrix<double> Expected = {{{2, 6, 0, 0}, {3, 3, 3, 0}, {1, 0, 1, 0}, {8, 0, 0, 5}}};
	const TMatrix<double> R = Product(A, B);
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			EXPECT_DOUBLE_BITS(Expected.M[I][J], R.M[I][J]) << I << "," << J;
}

TEST(Matrix, ProductSumsEachElementInIndexOrder)
{
	// Terms whose sum depends on the order: 1e16 + 1 rounds back to 1e16
	// (the spacing of doubles there is 2), 1e16 + 2 does not. Only
	// ((t0 + t1) + t2) + t3 gives both expected values; grouping pairs,
	// summing from the right, from the end, or t1 + t2 first gives another.
	struct FCase
	{
		double Terms[4];
		double Sum;
	};
	const FCase Cases[] = {{{1e16, 1.0, -1e16, 1.0}, 1.0}, {{1e16, 1.0, 1.0, -1e16}, 0.0}};
	for (const FCase& Case : Cases)
	{
		for (int Row = 0; Row < 4; ++Row)
		{
			for (int Col = 0; Col < 4; ++Col)
			{
				// The terms as products of a row of A with ones in B, and of
				// ones in A with a column of B.
				TMatrix<double> RowOfA = {}, Ones = {}, OnesRow = {}, ColumnOfB = {};
				for (int K = 0; K < 4; ++K)
				{
					RowOfA.M[Row][K] = Case.Terms[K];
					Ones.M[K][Col] = 1.0;
					OnesRow.M[Row][K] = 1.0;
					ColumnOfB.M[K][Col] = Case.Terms[K];
				}
				EXPECT_DOUBLE_BITS(Case.Sum, Product(RowOfA, Ones).M[Row][Col]) << Row << "," << Col;
				EXPECT_DOUBLE_BITS(Case.Sum, Product(OnesRow, ColumnOfB).M[Row][Col]) << Row << "," << Col;
			}
		}
	}
}

TEST(Matrix, ProductMayAliasItsOperands)
{
	TMatrix<double> A = {{{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
	Vesk::VectorMatrixMultiply(&A, &A, &A);
	EXPECT_EQ(A.M[0][1], 2.0);
	EXPECT_EQ(A.M[0][0], 1.0);
}

TEST(Matrix, InverseOfKnownMatrix)
{
	// Integer matrix with determinant 1: its inverse is exact in double.
	const TMatrix<double> M = {{{2, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 2}, {0, 0, 0, 1}}};
	const TMatrix<double> Expected = {{{1, -1, 0, 0}, {-1, 2, 0, 0}, {0, 0, 1, -2}, {0, 0, 0, 1}}};
	TMatrix<double> Inv;
	EXPECT_TRUE(FMath::MatrixInverse(&Inv, &M));
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			EXPECT_EQ(Expected.M[I][J], Inv.M[I][J]) << I << "," << J;
}

TEST(Matrix, InverseTimesMatrixIsIdentityForAGeneralMatrix)
{
	const TMatrix<double> M = {{{0.4124, 0.2126, 0.0193, 0.1},
	                            {0.3576, 0.7152, 0.1192, -0.2},
	                            {0.1805, 0.0722, 0.9505, 0.3},
	                            {0.5, -0.25, 0.125, 1.5}}};
	TMatrix<double> Inv;
	ASSERT_TRUE(FMath::MatrixInverse(&Inv, &M));
	const TMatrix<double> P = Product(M, Inv);
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			EXPECT_NEAR(P.M[I][J], I == J ? 1.0 : 0.0, 1e-14) << I << "," << J;
}

TEST(Matrix, SingularInverseWritesIdentityAndReturnsFalse)
{
	const TMatrix<double> M = {{{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 1, 1, 0}, {0, 0, 0, 1}}};
	TMatrix<double> Inv = M;
	EXPECT_FALSE(FMath::MatrixInverse(&Inv, &M));
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			EXPECT_EQ(Inv.M[I][J], I == J ? 1.0 : 0.0);
}

TEST(Matrix, NonFiniteInverseReturnsFalseWithNaN)
{
	TMatrix<double> M = TMatrix<double>::Identity;
	M.M[0][0] = std::numeric_limits<double>::quiet_NaN();
	TMatrix<double> Inv;
	EXPECT_FALSE(FMath::MatrixInverse(&Inv, &M));
	EXPECT_TRUE(std::isnan(Inv.M[1][1]));
}

TEST(LinearColor, FromVectorRoundsToFloatWithAlphaOne)
{
	const Vesk::FLinearColor C(Vesk::Math::TVector<double>{0.1, 1e300, -2.5});
	EXPECT_FLOAT_BITS(0.1f, C.R);
	EXPECT_TRUE(std::isinf(C.G));
	EXPECT_FLOAT_BITS(-2.5f, C.B);
	EXPECT_FLOAT_BITS(1.0f, C.A);
}
