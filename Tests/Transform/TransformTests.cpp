// Transforms between color spaces: construction paths and Apply.
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

#include <gtest/gtest.h>

#include "ColorSpaceTransform.h"
#include "MatrixExpectations.h"
#include "Memory/Allocator.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::EChromaticAdaptationMethod;
using Color::EColorSpace;
using Color::FColorSpace;
using Color::FColorSpaceTransform;
using Math::TMatrix;
using Math::TVector;
using VeskTest::Multiply;

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();

// Four decimals as published: half a unit in the fourth place.
constexpr double FourDecimals = 5e-5;

const EChromaticAdaptationMethod EveryKindOfMethod[] = {
    EChromaticAdaptationMethod::None, EChromaticAdaptationMethod::Bradford, EChromaticAdaptationMethod::CAT02,
    static_cast<EChromaticAdaptationMethod>(3), static_cast<EChromaticAdaptationMethod>(255)};

TMatrix<double> Unadapted(const FColorSpace& Source, const FColorSpace& Target)
{
	return Multiply(Source.GetRgbToXYZ(), Target.GetXYZToRgb());
}

// The RGB white of a space in XYZ, as row sums of its RGB-to-XYZ matrix.
TVector<double> DerivedWhite(const FColorSpace& Space)
{
	const TMatrix<double>& M = Space.GetRgbToXYZ();
	return {(M.M[0][0] + M.M[1][0]) + M.M[2][0], (M.M[0][1] + M.M[1][1]) + M.M[2][1],
	        (M.M[0][2] + M.M[1][2]) + M.M[2][2]};
}

double LargestWhiteDifference(const FColorSpace& A, const FColorSpace& B)
{
	const TVector<double> WA = DerivedWhite(A), WB = DerivedWhite(B);
	return std::fmax(std::fabs(WA.X - WB.X), std::fmax(std::fabs(WA.Y - WB.Y), std::fabs(WA.Z - WB.Z)));
}

// Reference for Apply: products and sums in double, rows in order, one
// rounding per channel at the end.
FLinearColor ReferenceApply(const TMatrix<double>& M, const FLinearColor& C)
{
	const double In[4] = {double(C.R), double(C.G), double(C.B), double(C.A)};
	float Out[4];
	for (int J = 0; J < 4; ++J)
	{
		double Sum = In[0] * M.M[0][J];
		for (int I = 1; I < 4; ++I)
			Sum = Sum + In[I] * M.M[I][J];
		Out[J] = static_cast<float>(Sum);
	}
	return FLinearColor(Out[0], Out[1], Out[2], Out[3]);
}

void ExpectColorNear(const FLinearColor& Expected, const FLinearColor& Actual, double Tolerance)
{
	EXPECT_NEAR(Expected.R, Actual.R, Tolerance);
	EXPECT_NEAR(Expected.G, Actual.G, Tolerance);
	EXPECT_NEAR(Expected.B, Actual.B, Tolerance);
	EXPECT_NEAR(Expected.A, Actual.A, Tolerance);
}
}  // namespace

TEST(ColorSpaceTransform, IsPlainValueHoldingOneMatrix)
{
	static_assert(std::is_trivially_copyable_v<FColorSpaceTransform>);
	static_assert(sizeof(FColorSpaceTransform) == sizeof(TMatrix<double>));
}

TEST(ColorSpaceTransform, SRGBToAcesAP1WithBradford)
{
	const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1),
	                                     EChromaticAdaptationMethod::Bradford);
	const VeskTest::FRows Expected = {
	    {0.6131, 0.0702, 0.0206, 0}, {0.3395, 0.9164, 0.1096, 0}, {0.0474, 0.0135, 0.8698, 0}, {0, 0, 0, 1}};
	VeskTest::ExpectRowsNear(Expected, Transform.GetMatrix(), FourDecimals);

	ExpectColorNear({0.6131f, 0.0702f, 0.0206f, 1.0f}, Transform.Apply({1, 0, 0, 1}), FourDecimals);
	// Adapted: the RGB white of sRGB is the RGB white of ACES AP1. It passes
	// through two inverses, so allow a few single-precision steps.
	ExpectColorNear({1, 1, 1, 1}, Transform.Apply({1, 1, 1, 1}), 4e-7);
}

TEST(ColorSpaceTransform, SRGBToAcesAP1WithoutAdaptation)
{
	const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1),
	                                     EChromaticAdaptationMethod::None);
	const TMatrix<double>& M = Transform.GetMatrix();
	EXPECT_NEAR(0.6031, M.M[0][0], FourDecimals);
	EXPECT_NEAR(0.0701, M.M[0][1], FourDecimals);
	EXPECT_NEAR(0.0222, M.M[0][2], FourDecimals);
	EXPECT_EQ(0.0, M.M[0][3]);
	// Unadapted, D65 white seen in an ACES-white space is not (1, 1, 1).
	ExpectColorNear({0.9774f, 1.0028f, 1.0793f, 1.0f}, Transform.Apply({1, 1, 1, 1}), FourDecimals);
}

TEST(ColorSpaceTransform, DefaultMethodIsBradford)
{
	const FColorSpace Source(EColorSpace::SRGB), Target(EColorSpace::AcesAP1);
	VeskTest::ExpectMatrixBitsEqualAnyNaN(
	    FColorSpaceTransform(Source, Target, EChromaticAdaptationMethod::Bradford).GetMatrix(),
	    FColorSpaceTransform(Source, Target).GetMatrix());
}

TEST(ColorSpaceTransform, SameWhiteGivesUnadaptedProductForEveryMethod)
{
	const EColorSpace Pairs[][2] = {
	    {EColorSpace::SRGB, EColorSpace::Rec2020},        {EColorSpace::Rec2020, EColorSpace::SRGB},
	    {EColorSpace::SRGB, EColorSpace::SRGB},           {EColorSpace::AcesAP0, EColorSpace::AcesAP1},
	    {EColorSpace::P3D65, EColorSpace::ArriWideGamut}, {EColorSpace::P3DCI, EColorSpace::P3DCI},
	};
	for (const auto& Pair : Pairs)
	{
		const FColorSpace Source(Pair[0]), Target(Pair[1]);
		for (const EChromaticAdaptationMethod Method : EveryKindOfMethod)
		{
			SCOPED_TRACE(testing::Message()
			             << "spaces " << int(Pair[0]) << " -> " << int(Pair[1]) << ", method " << int(Method));
			VeskTest::ExpectMatrixBitsEqualAnyNaN(Unadapted(Source, Target),
			                                      FColorSpaceTransform(Source, Target, Method).GetMatrix());
		}
	}
}

TEST(ColorSpaceTransform, AdaptationSitsBetweenTheSpacesAssociatedFromTheLeft)
{
	const FColorSpace Source(EColorSpace::SRGB), Target(EColorSpace::AcesAP1);
	for (const EChromaticAdaptationMethod Method :
	     {EChromaticAdaptationMethod::Bradford, EChromaticAdaptationMethod::CAT02})
	{
		const TMatrix<double> Adaptation =
		    FColorSpaceTransform::CalcChromaticAdaptionMatrix(DerivedWhite(Source), DerivedWhite(Target), Method);
		VeskTest::ExpectMatrixBitsEqualAnyNaN(
		    Multiply(Multiply(Source.GetRgbToXYZ(), Adaptation), Target.GetXYZToRgb()),
		    FColorSpaceTransform(Source, Target, Method).GetMatrix());
	}
}

TEST(ColorSpaceTransform, MethodsAboveCAT02AdaptNothing)
{
	// Different whites: the comparison is made, the adaptation is the identity.
	const FColorSpace Source(EColorSpace::SRGB), Target(EColorSpace::AcesAP1);
	const TMatrix<double> Expected = Unadapted(Source, Target);
	for (const uint8 Value : {uint8(3), uint8(255)})
	{
		const TMatrix<double> Actual =
		    FColorSpaceTransform(Source, Target, static_cast<EChromaticAdaptationMethod>(Value)).GetMatrix();
		for (int I = 0; I < 4; ++I)
			for (int J = 0; J < 4; ++J)
				EXPECT_EQ(Expected.M[I][J], Actual.M[I][J]) << "value " << int(Value) << " [" << I << "][" << J << "]";
	}
}

TEST(ColorSpaceTransform, WhitesWithinOneEMinusSevenSkipAdaptation)
{
	// sRGB primaries with the D65 white moved along x: the derived whites
	// then differ by about 3 times the shift in X and Z. The exact boundary
	// of the comparison is covered by the white-point tests of the internals.
	const Math::TVector2<double> Red{0.64, 0.33}, Green{0.30, 0.60}, Blue{0.15, 0.06};
	const FColorSpace Source(Red, Green, Blue, {0.3127, 0.329});
	const FColorSpace Near(Red, Green, Blue, {0.3127 + 1.5e-8, 0.329});
	const FColorSpace Far(Red, Green, Blue, {0.3127 + 6e-8, 0.329});
	ASSERT_LT(LargestWhiteDifference(Source, Near), 1e-7);
	ASSERT_GT(LargestWhiteDifference(Source, Far), 1e-7);

	VeskTest::ExpectMatrixBitsEqualAnyNaN(Unadapted(Source, Near), FColorSpaceTransform(Source, Near).GetMatrix());

	const TMatrix<double> Adapted = FColorSpaceTransform(Source, Far).GetMatrix();
	const TMatrix<double> Adaptation = FColorSpaceTransform::CalcChromaticAdaptionMatrix(
	    DerivedWhite(Source), DerivedWhite(Far), EChromaticAdaptationMethod::Bradford);
	VeskTest::ExpectMatrixBitsEqualAnyNaN(Multiply(Multiply(Source.GetRgbToXYZ(), Adaptation), Far.GetXYZToRgb()),
	                                      Adapted);
	const TMatrix<double> Plain = Unadapted(Source, Far);
	bool bAnyDifferent = false;
	for (int I = 0; I < 3; ++I)
		for (int J = 0; J < 3; ++J)
			bAnyDifferent = bAnyDifferent || Plain.M[I][J] != Adapted.M[I][J];
	EXPECT_TRUE(bAnyDifferent);
}

TEST(ColorSpaceTransform, FromMatrixKeepsEveryElement)
{
	TMatrix<double> M;
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			M.M[I][J] = (I * 4 + J) - 7.25;
	M.M[1][2] = std::numeric_limits<double>::quiet_NaN();
	M.M[2][1] = -0.0;
	VeskTest::ExpectMatrixBitsEqualAnyNaN(M, FColorSpaceTransform(M).GetMatrix());
}

TEST(ColorSpaceTransform, ApplySumsInRowOrderAndRoundsOnce)
{
	struct FCase
	{
		const char* Name;
		double Column[4];  // column 0 of the matrix; the others are the identity's
		FLinearColor Color;
		float ExpectedR;
	};
	const FCase Cases[] = {
	    // ((1e16 + 1) - 1e16) + 1 is 1 in row order; pairing or reversing the
	    // sums gives 0.
	    {"row order", {1e16, 1, -1e16, 1}, {1, 1, 1, 1}, 1.0f},
	    // 1 + 2^-24 + 2^-50 lies above the float tie and rounds up once;
	    // rounding after each sum would land on 1.
	    {"one rounding", {1, 0x1p-24, 0x1p-50, 0}, {1, 1, 1, 0}, 1.0f + 0x1p-23f},
	    // Products in double: 3 x 1/3 is 1 there, not a float above 1.
	    {"double products", {1.0 / 3.0, 0, 0, 0}, {3, 0, 0, 0}, 1.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TMatrix<double> M = TMatrix<double>::Identity;
		for (int I = 0; I < 4; ++I)
			M.M[I][0] = Case.Column[I];
		EXPECT_FLOAT_BITS(Case.ExpectedR, FColorSpaceTransform(M).Apply(Case.Color).R);
	}

	// Arbitrary matrices and colors against the reference, bit for bit.
	std::mt19937_64 Random(20240601);
	std::uniform_real_distribution<double> Element(-4.0, 4.0);
	std::uniform_real_distribution<float> Channel(-2.0f, 3.0f);
	for (int Trial = 0; Trial < 2000; ++Trial)
	{
		TMatrix<double> M;
		for (auto& Row : M.M)
			for (double& Value : Row)
				Value = Element(Random);
		const FLinearColor Color(Channel(Random), Channel(Random), Channel(Random), Channel(Random));
		VeskTest::ExpectColorBitsEqualAnyNaN(ReferenceApply(M, Color), FColorSpaceTransform(M).Apply(Color));
		if (testing::Test::HasFailure())
			break;
	}
}

TEST(ColorSpaceTransform, IdentityKeepsColorsUnclamped)
{
	const FColorSpaceTransform Identity(TMatrix<double>::Identity);
	const FLinearColor Colors[] = {
	    {0.25f, 0.5f, 0.75f, 1.0f},
	    {-1.5f, 7.0f, 1e30f, 0.0f},
	    {1e-40f, -3e38f, 0.1f, 2.0f},  // a subnormal and a large negative
	};
	for (const FLinearColor& Color : Colors)
		VeskTest::ExpectColorBitsEqualAnyNaN(Color, Identity.Apply(Color));

	// Same value, not same bits, for a negative zero: the +0 products of the
	// other rows are added to it.
	EXPECT_FLOAT_BITS(0.0f, Identity.Apply({-0.0f, 1, 1, 1}).R);
}

TEST(ColorSpaceTransform, AlphaIsTheFourthComponent)
{
	TMatrix<double> Half = TMatrix<double>::Identity;
	Half.M[3][3] = 0.5;
	VeskTest::ExpectColorBitsEqualAnyNaN({0.2f, 0.4f, 0.6f, 0.4f},
	                                     FColorSpaceTransform(Half).Apply({0.2f, 0.4f, 0.6f, 0.8f}));

	TMatrix<double> AlphaIntoRed = TMatrix<double>::Identity;
	AlphaIntoRed.M[3][0] = 1.0;
	VeskTest::ExpectColorBitsEqualAnyNaN({1.25f, 0.5f, 0.0f, 0.75f},
	                                     FColorSpaceTransform(AlphaIntoRed).Apply({0.5f, 0.5f, 0.0f, 0.75f}));

	// A real color space transform leaves alpha as it is.
	const FColorSpaceTransform ToRec2020{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::Rec2020)};
	EXPECT_FLOAT_BITS(0.3f, ToRec2020.Apply({0.1f, 0.2f, 0.3f, 0.3f}).A);
}

TEST(ColorSpaceTransform, InfinityThroughZeroElementGivesNaN)
{
	// Every product is formed: infinity times a zero element is NaN.
	const FColorSpaceTransform Identity(TMatrix<double>::Identity);
	const FLinearColor Red = Identity.Apply({Inf, 0, 0, 1});
	EXPECT_FLOAT_BITS(Inf, Red.R);
	EXPECT_TRUE(std::isnan(Red.G));
	EXPECT_TRUE(std::isnan(Red.B));
	EXPECT_TRUE(std::isnan(Red.A));

	const FLinearColor Alpha = Identity.Apply({0.5f, 0.25f, 1.0f, -Inf});
	EXPECT_TRUE(std::isnan(Alpha.R));
	EXPECT_TRUE(std::isnan(Alpha.G));
	EXPECT_TRUE(std::isnan(Alpha.B));
	EXPECT_FLOAT_BITS(-Inf, Alpha.A);
}

TEST(ColorSpaceTransform, UsesNoHeap)
{
	const FColorSpace Source(EColorSpace::SRGB), Target(EColorSpace::AcesAP1);
	const FMemoryStats Before = FMemory::GetStats();
	const FColorSpaceTransform Transform(Source, Target, EChromaticAdaptationMethod::CAT02);
	const FLinearColor Result = Transform.Apply({0.5f, 0.5f, 0.5f, 1.0f});
	const FMemoryStats After = FMemory::GetStats();
	EXPECT_TRUE(std::isfinite(Result.R));
	EXPECT_EQ(Before.Allocations, After.Allocations);
	EXPECT_EQ(Before.Frees, After.Frees);
}
