// The scale, nits and clamp stages of a conversion against the order the
// header states, written out here one exported call or one float operation
// at a time, on every instruction-set path; the clamps at the special
// values; a conversion without a transform.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColorConversion.h"
#include "ConversionSamples.h"
#include "CurveSamples.h"
#include "SimdPath.h"
#include "SimdPaths.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::EChromaticAdaptationMethod;
using Color::EClampPolicy;
using Color::EColorSpace;
using Color::EEncoding;
using Color::ESimdPath;
using Color::FColorConversion;
using Color::FColorSpace;
using Color::FColorSpaceTransform;
using Color::FConversionStages;

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();
using VeskTest::PayloadNaN;
using VeskTest::SignallingNaN;

struct FStageCase
{
	const char* Name;
	EEncoding Decode;
	bool bTransform;  // false: the curve-only constructor
	FConversionStages Stages;
	EEncoding Encode;
};

FConversionStages Stages(float DecodeScale, float EncodeScale, float Nits, EClampPolicy Clamp)
{
	FConversionStages Result;
	Result.DecodeScale = DecodeScale;
	Result.EncodeScale = EncodeScale;
	Result.Nits = Nits;
	Result.Clamp = Clamp;
	return Result;
}

// Every stage alone and together, at both ST2084 ends, with and without a
// transform; factors that round (0.1, 3) as well as exact ones.
const FStageCase Cases[] = {
    {"Defaults", EEncoding::ArriLogC3, true, {}, EEncoding::ST2084},
    {"PqEncodeAt100NitsClampNegative", EEncoding::Linear, true, Stages(1, 1, 100, EClampPolicy::Negative),
     EEncoding::ST2084},
    {"PqDecodeAt203Nits", EEncoding::ST2084, true, Stages(1, 1, 203, EClampPolicy::None), EEncoding::SRGB},
    {"PqBothEndsAt1000NitsRange", EEncoding::ST2084, true, Stages(1, 1, 1000, EClampPolicy::Range), EEncoding::ST2084},
    {"ScaleBothSides", EEncoding::SonySLog3, true, Stages(3, 3, 1, EClampPolicy::None), EEncoding::Gamma22},
    {"ScaleDecodeOnly", EEncoding::SRGB, true, Stages(0.1f, 1, 1, EClampPolicy::None), EEncoding::Linear},
    {"ScaleEncodeOnlyRange", EEncoding::Linear, true, Stages(1, 0.1f, 1, EClampPolicy::Range), EEncoding::SRGB},
    {"NitsIgnoredAwayFromPq", EEncoding::Cineon, true, Stages(2, 2, 100, EClampPolicy::Negative), EEncoding::BT1886},
    {"RangeOnALogEncode", EEncoding::Linear, true, Stages(1, 1, 1, EClampPolicy::Range), EEncoding::ArriLogC3},
    {"MatrixOnlyScaled", EEncoding::Linear, true, Stages(0.5f, 0.5f, 1, EClampPolicy::None), EEncoding::Linear},
    {"CurveOnlyEverything", EEncoding::ST2084, false, Stages(2, 3, 100, EClampPolicy::Range), EEncoding::SonySLog3},
    {"CurveOnlyIdentity", EEncoding::Linear, false, {}, EEncoding::None},
    {"CurveOnlyNegative", EEncoding::SRGB, false, Stages(1, 1, 1, EClampPolicy::Negative), EEncoding::Gamma26},
};

const FColorSpaceTransform& WideGamutToRec2020()
{
	static const FColorSpaceTransform Transform(FColorSpace(EColorSpace::ArriWideGamut),
	                                            FColorSpace(EColorSpace::Rec2020),
	                                            EChromaticAdaptationMethod::Bradford);
	return Transform;
}

FColorConversion Make(const FStageCase& Case)
{
	return Case.bTransform ? FColorConversion(Case.Decode, WideGamutToRec2020(), Case.Stages, Case.Encode)
	                       : FColorConversion(Case.Decode, Case.Stages, Case.Encode);
}

// One channel through the linear steps of the header, one float operation
// at a time, each only when its factor is not 1.
float AfterDecode(const FStageCase& Case, float Value)
{
	if (Case.Decode == EEncoding::ST2084 && Case.Stages.Nits != 1.0f)
		Value = Value / Case.Stages.Nits;
	if (Case.Stages.DecodeScale != 1.0f)
		Value = Value * Case.Stages.DecodeScale;
	return Value;
}

float BeforeEncode(const FStageCase& Case, float Value)
{
	if (Case.Stages.EncodeScale != 1.0f)
		Value = Value / Case.Stages.EncodeScale;
	if (Case.Encode == EEncoding::ST2084 && Case.Stages.Nits != 1.0f)
		Value = Value * Case.Stages.Nits;
	const float Min = Color::Decode(Case.Encode, 0.0f);
	const float Max = Color::Decode(Case.Encode, 1.0f);
	switch (Case.Stages.Clamp)
	{
	case EClampPolicy::Negative: return Value < 0.0f ? 0.0f : Value;
	case EClampPolicy::Range: return Value < Min ? Min : (Value > Max ? Max : Value);
	default: return Value;
	}
}

float AfterEncode(const FStageCase& Case, float Value)
{
	if (Case.Stages.Clamp != EClampPolicy::Range)
		return Value;
	return Value < 0.0f ? 0.0f : (Value > 1.0f ? 1.0f : Value);
}

FLinearColor OnRgb(const FLinearColor& Color, float (*Step)(const FStageCase&, float), const FStageCase& Case)
{
	return FLinearColor(Step(Case, Color.R), Step(Case, Color.G), Step(Case, Color.B), Color.A);
}

FLinearColor StepByStep(const FStageCase& Case, const FLinearColor& Color)
{
	FLinearColor Value = OnRgb(Color::Decode(Case.Decode, Color), AfterDecode, Case);
	if (Case.bTransform)
		Value = WideGamutToRec2020().Apply(Value);
	Value = Color::Encode(Case.Encode, OnRgb(Value, BeforeEncode, Case));
	return OnRgb(Value, AfterEncode, Case);
}

std::vector<FLinearColor> Inputs() { return VeskTest::ConversionInputs(); }

std::vector<ESimdPath> SupportedPaths() { return VeskTest::SupportedSimdPaths(); }

std::size_t CountMismatches(std::span<const FLinearColor> Expected, std::span<const FLinearColor> Actual)
{
	return VeskTest::CountColorMismatches(Expected, Actual);
}
}  // namespace

TEST(ConversionStages, EveryStageInTheStatedOrderOnEveryPath)
{
	VeskTest::FAssertionRecorder Reports;
	VeskTest::FLogCapture Lines;
	const std::vector<FLinearColor> In = Inputs();
	for (const FStageCase& Case : Cases)
	{
		const FColorConversion Conversion = Make(Case);
		std::vector<FLinearColor> Expected;
		for (const FLinearColor& Color : In)
			Expected.push_back(StepByStep(Case, Color));
		std::vector<FLinearColor> Single;
		for (const FLinearColor& Color : In)
			Single.push_back(Conversion.Apply(Color));
		EXPECT_EQ(0u, CountMismatches(Expected, Single)) << Case.Name << ", single color";
		for (const ESimdPath Path : SupportedPaths())
		{
			ASSERT_EQ(Path, Color::SetSimdPath(Path));
			std::vector<FLinearColor> Out(In.size(), FLinearColor(PayloadNaN, -0.0f, Inf, SignallingNaN));
			Conversion.Apply(In, Out);
			EXPECT_EQ(0u, CountMismatches(Expected, Out)) << Case.Name << ", path " << static_cast<unsigned>(Path);
			std::vector<FLinearColor> InPlace = In;
			Conversion.Apply(InPlace, InPlace);
			EXPECT_EQ(0u, CountMismatches(Expected, InPlace))
			    << Case.Name << ", in place, path " << static_cast<unsigned>(Path);
		}
	}
	EXPECT_EQ(0u, Reports.Count());
	EXPECT_EQ(0u, Lines.Count());
}

TEST(ConversionStages, DefaultStagesGiveTheBitsOfTheConstructorWithout)
{
	const std::vector<FLinearColor> In = Inputs();
	for (unsigned D = 0; D < static_cast<unsigned>(EEncoding::Max); ++D)
	{
		const auto Encoding = static_cast<EEncoding>(D);
		const FColorConversion Plain(Encoding, WideGamutToRec2020(), EEncoding::ST2084);
		const FColorConversion Staged(Encoding, WideGamutToRec2020(), FConversionStages{}, EEncoding::ST2084);
		std::vector<FLinearColor> A(In.size()), B(In.size());
		Plain.Apply(In, A);
		Staged.Apply(In, B);
		// Payloads too: a stage at 1 is not run, so not even a signalling
		// NaN is quieted by it.
		std::size_t Mismatches = 0;
		for (std::size_t I = 0; I < In.size(); ++I)
			Mismatches += !VeskTest::ColorBitsPayloadEqual(A[I], B[I]);
		EXPECT_EQ(0u, Mismatches) << "decode " << D;
	}
}

// The clamps at the values the header names: -0, infinities, NaN; the
// Range bounds of ST2084 (in nits) and of a log curve.
TEST(ConversionStages, ClampsAtSpecialValues)
{
	const struct
	{
		EClampPolicy Clamp;
		EEncoding Encode;
		float In;
		float Want;  // the linear value the encode sees
	} Clamps[] = {
	    {EClampPolicy::Negative, EEncoding::Linear, -0.0f, -0.0f},
	    {EClampPolicy::Negative, EEncoding::Linear, -1e-30f, 0.0f},
	    {EClampPolicy::Negative, EEncoding::Linear, -Inf, 0.0f},
	    {EClampPolicy::Negative, EEncoding::Linear, Inf, Inf},
	    {EClampPolicy::Negative, EEncoding::Linear, PayloadNaN, PayloadNaN},
	    {EClampPolicy::Range, EEncoding::Linear, Inf, 1.0f},
	    {EClampPolicy::Range, EEncoding::Linear, -Inf, 0.0f},
	    {EClampPolicy::Range, EEncoding::Linear, PayloadNaN, PayloadNaN},
	    {EClampPolicy::Range, EEncoding::ST2084, 20000.0f, Color::Decode(EEncoding::ST2084, 1.0f)},
	    {EClampPolicy::Range, EEncoding::ArriLogC3, 1e9f, Color::Decode(EEncoding::ArriLogC3, 1.0f)},
	    {EClampPolicy::Range, EEncoding::ArriLogC3, -1.0f, Color::Decode(EEncoding::ArriLogC3, 0.0f)},
	    {EClampPolicy::None, EEncoding::Linear, -Inf, -Inf},
	};
	for (const auto& Case : Clamps)
	{
		FConversionStages ChainStages;
		ChainStages.Clamp = Case.Clamp;
		const FColorConversion Conversion(EEncoding::Linear, ChainStages, Case.Encode);
		const FLinearColor Out = Conversion.Apply(FLinearColor(Case.In, Case.In, Case.In, SignallingNaN));
		float Want = Color::Encode(Case.Encode, Case.Want);
		if (Case.Clamp == EClampPolicy::Range && !std::isnan(Want))
			Want = Want < 0.0f ? 0.0f : (Want > 1.0f ? 1.0f : Want);
		for (const float Channel : {Out.R, Out.G, Out.B})
			EXPECT_EQ(VeskTest::Bits(Want), VeskTest::Bits(Channel))
			    << "clamp " << static_cast<int>(Case.Clamp) << ", encode " << static_cast<int>(Case.Encode) << ", in "
			    << Case.In << ": " << Channel;
		// No matrix, so alpha is never touched: its payload comes through.
		EXPECT_EQ(VeskTest::Bits(SignallingNaN), VeskTest::Bits(Out.A));
	}
	// The encoded clamp of Range: an ST2084 encode of its domain's end is
	// exactly 1 or below, and NaN from a NaN input stays NaN.
	FConversionStages Range;
	Range.Clamp = EClampPolicy::Range;
	const FColorConversion Pq(EEncoding::Linear, Range, EEncoding::ST2084);
	EXPECT_LE(Pq.Apply(FLinearColor(1e30f, 0.0f, 0.0f, 1.0f)).R, 1.0f);
	EXPECT_TRUE(std::isnan(Pq.Apply(FLinearColor(PayloadNaN, 0.0f, 0.0f, 1.0f)).R));
}

// A large output that streams past the caches: the same bits as in the
// cache, for a chain whose last step is a clamp.
TEST(ConversionStages, StreamedOutputHasTheBitsOfTheSingleColor)
{
	const FStageCase& Case = Cases[3];  // ST2084 at both ends, Range
	const FColorConversion Conversion = Make(Case);
	std::vector<FLinearColor> In(std::size_t(1) << 22);
	for (std::size_t I = 0; I < In.size(); ++I)
	{
		const float X = std::ldexp(static_cast<float>(I % 4093) / 4093.0f, static_cast<int>(I % 13) - 11);
		In[I] = FLinearColor(X, 1.0f - X, X * 0.5f - 0.1f, 1.0f);
	}
	for (const ESimdPath Path : SupportedPaths())
	{
		Color::SetSimdPath(Path);
		std::vector<FLinearColor> Out(In.size());
		Conversion.Apply(In, Out);
		std::size_t Mismatches = 0;
		for (std::size_t I = 0; I < In.size(); I += 97)
			Mismatches += !VeskTest::ColorBitsEqualAnyNaN(StepByStep(Case, In[I]), Out[I]);
		EXPECT_EQ(0u, Mismatches) << "path " << static_cast<unsigned>(Path);
	}
}

// The bounds of an invalid encoding are not computed, so construction
// reports nothing; Apply reports it as the span functions do.
TEST(ConversionStages, AnInvalidEncodingIsReportedAtApplyNotAtConstruction)
{
	VeskTest::FAssertionRecorder Reports;
	VeskTest::FLogCapture Lines;
	FConversionStages Range;
	Range.Clamp = EClampPolicy::Range;
	const FColorConversion Conversion(EEncoding::Linear, WideGamutToRec2020(), Range, static_cast<EEncoding>(40));
	EXPECT_EQ(0u, Reports.Count());
	EXPECT_EQ(0.0f, Conversion.GetLinearMin());
	EXPECT_EQ(1.0f, Conversion.GetLinearMax());
	std::vector<FLinearColor> Colors(3, FLinearColor(0.5f, 2.0f, -1.0f, 1.0f));
	Conversion.Apply(Colors, Colors);
	EXPECT_EQ(1u, Reports.Count());
}
