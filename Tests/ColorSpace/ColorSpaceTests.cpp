#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::FColorSpace;
using Math::TVector2;

namespace
{
const TVector2<double> Red{0.64, 0.33}, Green{0.30, 0.60}, Blue{0.15, 0.06}, White{0.3127, 0.3290};

FColorSpace MakeSRGB() { return FColorSpace(Red, Green, Blue, White); }

// Published sRGB matrices (IEC 61966-2-1 derived from BT.709 primaries and
// D65), to six decimals, in row-vector form.
constexpr double SRGBToXYZ[3][3] = {
    {0.412391, 0.212639, 0.019331}, {0.357584, 0.715169, 0.119195}, {0.180481, 0.072192, 0.950532}};
constexpr double XYZToSRGB[3][3] = {
    {3.240970, -0.969244, 0.055630}, {-1.537383, 1.875968, -0.203977}, {-0.498611, 0.041555, 1.056972}};

void ExpectMatrixNear(const double (&Expected)[3][3], const Math::TMatrix<double>& Actual, double Tolerance)
{
	for (int I = 0; I < 3; ++I)
	{
		for (int J = 0; J < 3; ++J)
		{
			EXPECT_NEAR(Expected[I][J], Actual.M[I][J], Tolerance) << "[" << I << "][" << J << "]";
		}
		EXPECT_EQ(Actual.M[I][3], 0.0);
		EXPECT_EQ(Actual.M[3][I], 0.0);
	}
	EXPECT_EQ(Actual.M[3][3], 1.0);
}
}  // namespace

TEST(ColorSpace, IsTriviallyCopyable) { static_assert(std::is_trivially_copyable_v<FColorSpace>); }

TEST(ColorSpace, SRGBMatricesFromChromaticities)
{
	const FColorSpace Space = MakeSRGB();
	EXPECT_TRUE(Space.IsSRGB());
	// Six decimals, as published: a tolerance of half a unit in the sixth place.
	ExpectMatrixNear(SRGBToXYZ, Space.GetRgbToXYZ(), 5e-7);
	ExpectMatrixNear(XYZToSRGB, Space.GetXYZToRgb(), 5e-7);

	// The RGB white (1, 1, 1) lands on D65 with Y = 1 (passes through an inverse).
	const Math::TMatrix<double>& M = Space.GetRgbToXYZ();
	EXPECT_NEAR(M.M[0][0] + M.M[1][0] + M.M[2][0], 0.3127 / 0.3290, 1e-12);
	EXPECT_NEAR(M.M[0][1] + M.M[1][1] + M.M[2][1], 1.0, 1e-12);
	EXPECT_NEAR(M.M[0][2] + M.M[1][2] + M.M[2][2], (1 - 0.3127 - 0.3290) / 0.3290, 1e-12);
}

TEST(ColorSpace, CalcRgbToXYZStoresNothingAndMatchesTheField)
{
	const FColorSpace Space = MakeSRGB();
	const Math::TMatrix<double> Again = Space.CalcRgbToXYZ();
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			EXPECT_DOUBLE_BITS(Space.GetRgbToXYZ().M[I][J], Again.M[I][J]);
}

TEST(ColorSpace, LuminanceOfWhiteIsExactlyOne)
{
	const FColorSpace Space = MakeSRGB();
	for (float Alpha : {1.0f, 0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
	{
		EXPECT_FLOAT_BITS(1.0f, Space.GetLuminance(FLinearColor(1.0f, 1.0f, 1.0f, Alpha)));
	}
}

TEST(ColorSpace, LuminanceIsOneRoundingOfADoubleSum)
{
	const FColorSpace Space = MakeSRGB();
	const Math::TMatrix<double>& M = Space.GetRgbToXYZ();
	const FLinearColor C(0.3f, -0.7f, 12.5f, 0.0f);
	const double Y = (double(C.R) * M.M[0][1] + double(C.G) * M.M[1][1]) + double(C.B) * M.M[2][1];
	EXPECT_FLOAT_BITS(static_cast<float>(Y), Space.GetLuminance(C));
}

TEST(ColorSpace, LuminanceFactors)
{
	const FLinearColor Factors = MakeSRGB().GetLuminanceFactors();
	EXPECT_NEAR(Factors.R, 0.2126390, 1e-7);
	EXPECT_NEAR(Factors.G, 0.7151687, 1e-7);
	EXPECT_NEAR(Factors.B, 0.0721923, 1e-7);
	EXPECT_FLOAT_BITS(1.0f, Factors.A);
}

TEST(ColorSpace, SRGBTestBoundary)
{
	// One coordinate at a time, each of the eight: 5e-8 away still passes,
	// 2e-7 away fails.
	for (int Coordinate = 0; Coordinate < 8; ++Coordinate)
	{
		for (const auto& [Offset, bExpected] :
		     {std::pair{5e-8, true}, std::pair{-5e-8, true}, std::pair{2e-7, false}, std::pair{-2e-7, false}})
		{
			TVector2<double> C[4] = {Red, Green, Blue, White};
			double& Value = (Coordinate % 2 == 0) ? C[Coordinate / 2].X : C[Coordinate / 2].Y;
			Value += Offset;
			const FColorSpace Space(C[0], C[1], C[2], C[3]);
			EXPECT_EQ(Space.IsSRGB(), bExpected) << "coordinate " << Coordinate << " offset " << Offset;
		}
	}
}

TEST(ColorSpace, NaNCoordinateIsNotSRGB)
{
	const double NaN = std::numeric_limits<double>::quiet_NaN();
	EXPECT_FALSE(FColorSpace(Red, Green, Blue, {0.3127, NaN}).IsSRGB());
}

TEST(ColorSpace, EqualsTolerance)
{
	const FColorSpace A = MakeSRGB();
	EXPECT_TRUE(A.Equals(A, 0.0));
	EXPECT_FALSE(A.Equals(A, -1.0));

	// 0.0 and -0.0 are equal with tolerance 0.
	const FColorSpace Zero({0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, {0.0, 1.0});
	const FColorSpace NegZero({-0.0, -0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, 1.0});
	EXPECT_TRUE(Zero.Equals(NegZero, 0.0));

	const FColorSpace Moved(Red, Green, Blue, {0.3127 + 1e-9, 0.3290});
	EXPECT_FALSE(A.Equals(Moved, 0.0));
	EXPECT_TRUE(A.Equals(Moved, 1e-8));

	const double NaN = std::numeric_limits<double>::quiet_NaN();
	const FColorSpace WithNaN({NaN, 0.33}, Green, Blue, White);
	EXPECT_FALSE(WithNaN.Equals(WithNaN, 1.0));
	EXPECT_FALSE(A.Equals(WithNaN, 1.0));
	EXPECT_FALSE(WithNaN.Equals(A, 1.0));

	// The array overload compares the same eight coordinates.
	EXPECT_TRUE(A.Equals(Moved.GetChromaticities(), 1e-8));
	EXPECT_FALSE(A.Equals(Moved.GetChromaticities(), 0.0));
}

TEST(ColorSpace, ToleranceIsInclusive)
{
	// Exactly representable offsets so the difference is exactly the tolerance.
	const FColorSpace A({0.5, 0.25}, Green, Blue, White);
	const FColorSpace B({0.5 + 0.125, 0.25}, Green, Blue, White);
	EXPECT_TRUE(A.Equals(B, 0.125));
	EXPECT_FALSE(A.Equals(B, std::nextafter(0.125, 0.0)));
}

TEST(ColorSpace, WhiteWithZeroYGivesNonFiniteMatrixWithoutReport)
{
	VeskTest::FAssertionRecorder Recorder;
	const FColorSpace Space(Red, Green, Blue, {0.3127, 0.0});
	EXPECT_EQ(Recorder.Count(), 0u);
	for (int I = 0; I < 3; ++I)
		for (int J = 0; J < 3; ++J)
			EXPECT_FALSE(std::isfinite(Space.GetRgbToXYZ().M[I][J])) << I << "," << J;
	EXPECT_FALSE(Space.IsSRGB());
}
