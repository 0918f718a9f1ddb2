// Black-body colors from Krystek's approximation of the Planckian locus.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::EColorSpace;
using Color::FColorSpace;

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// CIE XYZ itself as an RGB space: primaries on the axes, equal-energy white.
// Its matrices are the identity to within rounding, so a color made in it is
// the XYZ of the radiator (rounded to float) and gives back its chromaticity.
FColorSpace MakeXYZSpace() { return FColorSpace({1, 0}, {0, 1}, {0, 0}, {1.0 / 3.0, 1.0 / 3.0}); }

struct FXY
{
	double X;
	double Y;
};

// Krystek (1985) with his published coefficients, in double precision.
FXY KrystekReference(double T)
{
	const double U =
	    (0.860117757 + 1.54118254e-4 * T + 1.28641212e-7 * T * T) / (1.0 + 8.42420235e-4 * T + 7.08145163e-7 * T * T);
	const double V =
	    (0.317398726 + 4.22806245e-5 * T + 4.20481691e-8 * T * T) / (1.0 - 2.89741816e-5 * T + 1.61456053e-7 * T * T);
	const double D = 2.0 * U - 8.0 * V + 4.0;
	return {3.0 * U / D, 2.0 * V / D};
}

FXY ChromaticityOf(const FLinearColor& XYZ)
{
	const double Sum = double(XYZ.R) + double(XYZ.G) + double(XYZ.B);
	return {double(XYZ.R) / Sum, double(XYZ.G) / Sum};
}
}  // namespace

TEST(ColorTemperature, ClampsToTheApproximationsRange)
{
	const FColorSpace Space(EColorSpace::SRGB);
	const FLinearColor AtLow = Space.MakeFromColorTemperature(1000.0f);
	const FLinearColor AtHigh = Space.MakeFromColorTemperature(15000.0f);
	for (const float Low : {500.0f, 0.0f, -0.0f, -1.0f, 1e-42f, -Inf, std::nextafter(1000.0f, 0.0f)})
	{
		SCOPED_TRACE(testing::Message() << "T = " << Low);
		VeskTest::ExpectColorBitsEqualAnyNaN(AtLow, Space.MakeFromColorTemperature(Low));
	}
	for (const float High : {20000.0f, Inf, NaN, -NaN, std::numeric_limits<float>::max()})
	{
		SCOPED_TRACE(testing::Message() << "T = " << High);
		VeskTest::ExpectColorBitsEqualAnyNaN(AtHigh, Space.MakeFromColorTemperature(High));
	}
	// Just inside the range is not clamped.
	EXPECT_NE(AtHigh.B, Space.MakeFromColorTemperature(14990.0f).B);
	EXPECT_NE(AtLow.B, Space.MakeFromColorTemperature(1010.0f).B);
}

TEST(ColorTemperature, ChromaticityFollowsThePlanckianLocus)
{
	const FColorSpace XYZSpace = MakeXYZSpace();
	struct FCase
	{
		float Kelvin;
		FXY Published;  // four decimals
	};
	const FCase Cases[] = {
	    {1000.0f, {0.6531, 0.3447}},
	    {2856.0f, {0.4477, 0.4078}},  // CIE illuminant A
	    {6500.0f, {0.3135, 0.3235}},
	    {15000.0f, {0.2636, 0.2671}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Kelvin << " K");
		const FXY Actual = ChromaticityOf(XYZSpace.MakeFromColorTemperature(Case.Kelvin));
		EXPECT_NEAR(Case.Published.X, Actual.X, 5e-5);
		EXPECT_NEAR(Case.Published.Y, Actual.Y, 5e-5);
		// Against the double-precision formula: the coefficients rounded to
		// float and some twenty single-precision operations leave a few 1e-7.
		const FXY Reference = KrystekReference(double(Case.Kelvin));
		EXPECT_NEAR(Reference.X, Actual.X, 1e-6);
		EXPECT_NEAR(Reference.Y, Actual.Y, 1e-6);
	}
	// And along the whole range.
	for (float Kelvin = 1000.0f; Kelvin <= 15000.0f; Kelvin += 250.0f)
	{
		const FXY Actual = ChromaticityOf(XYZSpace.MakeFromColorTemperature(Kelvin));
		const FXY Reference = KrystekReference(double(Kelvin));
		EXPECT_NEAR(Reference.X, Actual.X, 1e-6) << Kelvin << " K";
		EXPECT_NEAR(Reference.Y, Actual.Y, 1e-6) << Kelvin << " K";
	}
}

TEST(ColorTemperature, MatchesTheSinglePrecisionRecipeBitForBit)
{
	// The chromaticity is evaluated in single precision in a fixed order, and
	// the result bits are relied on. This reference spells that order out;
	// evaluating in double, fusing multiply-adds or dividing x by y instead of
	// multiplying by 1/y changes the bits at most temperatures.
	const FColorSpace Space(EColorSpace::SRGB);
	const Math::TMatrix<double>& M = Space.GetXYZToRgb();
	const auto Recipe = [&M](float T)
	{
		const float U = ((1.2864122e-07f * T) * T + (0.00015411826f * T + 0.86011773f)) /
		                ((7.0814514e-07f * T) * T + (0.0008424202f * T + 1.0f));
		const float V = ((4.2048168e-08f * T) * T + (4.2280626e-05f * T + 0.31739873f)) /
		                ((1.6145606e-07f * T) * T + (-2.8974182e-05f * T + 1.0f));
		const float D = ((U + U) + (-8.0f * V)) + 4.0f;
		const float X = (3.0f * U) / D;
		const float Y = (V + V) / D;
		const float Z = (1.0f - X) - Y;
		const double R = 1.0 / double(Y);
		const double XYZ[3] = {double(X) * R, 1.0, double(Z) * R};
		float Out[3];
		for (int J = 0; J < 3; ++J)
			Out[J] = float(((XYZ[0] * M.M[0][J] + XYZ[1] * M.M[1][J]) + XYZ[2] * M.M[2][J]) + 0.0 * M.M[3][J]);
		return FLinearColor(Out[0], Out[1], Out[2], 1.0f);
	};
	for (float Kelvin = 1000.0f; Kelvin <= 15000.0f; Kelvin += 7.25f)
	{
		SCOPED_TRACE(testing::Message() << Kelvin << " K");
		VeskTest::ExpectColorBitsEqualAnyNaN(Recipe(Kelvin), Space.MakeFromColorTemperature(Kelvin));
		if (testing::Test::HasFailure())
			break;
	}
}

TEST(ColorTemperature, SRGBColors)
{
	// Three decimals as published; no adaptation, so 1000 K is far outside
	// the gamut (red above 4, negative blue) and 6500 K is not quite white.
	const FColorSpace Space(EColorSpace::SRGB);
	struct FCase
	{
		float Kelvin;
		float R, G, B;
	};
	const FCase Cases[] = {{1000.0f, 4.600f, 0.040f, -0.092f}, {6500.0f, 1.044f, 0.983f, 1.036f}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.Kelvin << " K");
		const FLinearColor Color = Space.MakeFromColorTemperature(Case.Kelvin);
		EXPECT_NEAR(Case.R, Color.R, 5e-4);
		EXPECT_NEAR(Case.G, Color.G, 5e-4);
		EXPECT_NEAR(Case.B, Color.B, 5e-4);
		EXPECT_FLOAT_BITS(1.0f, Color.A);
	}
}

TEST(ColorTemperature, LuminanceIsOneAndAlphaExactlyOne)
{
	const EColorSpace Spaces[] = {EColorSpace::SRGB,    EColorSpace::Rec2020, EColorSpace::AcesAP0,
	                              EColorSpace::AcesAP1, EColorSpace::P3DCI,   EColorSpace::PlasaE154};
	for (const EColorSpace Id : Spaces)
	{
		const FColorSpace Space(Id);
		for (const float Kelvin : {-Inf, 1000.0f, 1850.0f, 2856.0f, 4000.0f, 6500.0f, 9300.0f, 15000.0f, NaN})
		{
			SCOPED_TRACE(testing::Message() << "space " << int(Id) << ", " << Kelvin << " K");
			const FLinearColor Color = Space.MakeFromColorTemperature(Kelvin);
			// Y = 1 made in double, then three channels rounded to float and
			// weighted again: a few single-precision steps at most.
			EXPECT_NEAR(1.0, Space.GetLuminance(Color), 5e-7);
			EXPECT_FLOAT_BITS(1.0f, Color.A);
		}
	}
}

TEST(ColorTemperature, NonFiniteSpaceGivesNaNChannelsAndAlphaOne)
{
	// A white with y = 0 makes the space's matrices non-finite.
	const FColorSpace Broken({0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.0});
	const FLinearColor Color = Broken.MakeFromColorTemperature(6500.0f);
	EXPECT_TRUE(std::isnan(Color.R));
	EXPECT_TRUE(std::isnan(Color.G));
	EXPECT_TRUE(std::isnan(Color.B));
	EXPECT_FLOAT_BITS(1.0f, Color.A);
}
