// White-box: the white point the transform derives from a matrix and the
// inclusive 1e-7 comparison that decides whether to adapt.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ColorSpaces/WhitePoint.h"
#include "TestSupport.h"

using Vesk::Color::Private::CalcWhitePoint;
using Vesk::Color::Private::WhitePointsEqual;
using Vesk::Math::TMatrix;
using Vesk::Math::TVector;

TEST(WhitePoint, ComparisonIsInclusiveAtOneEMinusSeven)
{
	constexpr double Tolerance = 1e-7;
	const double Above = std::nextafter(Tolerance, 1.0);
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	// Against a zero white each difference is the value itself, exactly.
	const TVector<double> Zero{0, 0, 0};
	struct FCase
	{
		TVector<double> White;
		bool bEqual;
	};
	const FCase Cases[] = {
	    {{Tolerance, Tolerance, Tolerance}, true},
	    {{-Tolerance, Tolerance, -Tolerance}, true},
	    {{Above, 0, 0}, false},
	    {{0, Above, 0}, false},
	    {{0, 0, -Above}, false},
	    {{NaN, 0, 0}, false},
	    {{0, 0, NaN}, false},
	    {{0, 0, 0}, true},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.bEqual, WhitePointsEqual(Zero, Case.White))
		    << Case.White.X << ", " << Case.White.Y << ", " << Case.White.Z;
		EXPECT_EQ(Case.bEqual, WhitePointsEqual(Case.White, Zero));
	}
	// Away from zero a difference is rarely exactly the tolerance; a clear
	// miss on one side of it is enough there.
	EXPECT_TRUE(WhitePointsEqual({0.95, 1, 1.09}, {0.95 + 0.9e-7, 1 - 0.9e-7, 1.09}));
	EXPECT_FALSE(WhitePointsEqual({0.95, 1, 1.09}, {0.95, 1, 1.09 + 1.1e-7}));
}

TEST(WhitePoint, IsTheRowSumOfTheMatrix)
{
	TMatrix<double> M = TMatrix<double>::Identity;
	const double Rows[3][3] = {{0.5, 0.25, 0.125}, {2, 4, 8}, {-1, 0.5, 0.75}};
	for (int I = 0; I < 3; ++I)
		for (int J = 0; J < 3; ++J)
			M.M[I][J] = Rows[I][J];
	const TVector<double> White = CalcWhitePoint(M);
	EXPECT_DOUBLE_BITS(1.5, White.X);
	EXPECT_DOUBLE_BITS(4.75, White.Y);
	EXPECT_DOUBLE_BITS(8.875, White.Z);

	// Row 3 takes part through a zero weight: an infinity there makes NaN.
	M.M[3][1] = std::numeric_limits<double>::infinity();
	EXPECT_TRUE(std::isnan(CalcWhitePoint(M).Y));
	EXPECT_DOUBLE_BITS(1.5, CalcWhitePoint(M).X);
}
