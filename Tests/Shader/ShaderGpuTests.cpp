// The generated code run on Mesa's llvmpipe, compared with the library.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "ColorSpaceTransform.h"
#include "GpuCompute.h"
#include "ShaderCases.h"
#include "ShaderSource.h"
#include "TransferFunctions.h"

namespace
{

using namespace Vesk::Color;
using Vesk::FLinearColor;
using VeskTest::EGpuApi;
using VeskTest::FGpuCompute;

// The stated bounds: the maximum relative error of each curve over its
// useful domain, as ShaderSource.h states them (the llvmpipe figures
// rounded up).
struct FStatedBound
{
	EEncoding Encoding;
	double Encode;
	double Decode;
};

constexpr FStatedBound StatedBounds[] = {
    {EEncoding::SRGB, 1e-3, 1e-3},      {EEncoding::ST2084, 1e-3, 1e-3},       {EEncoding::Gamma22, 1e-3, 1e-3},
    {EEncoding::BT1886, 1e-3, 1e-3},    {EEncoding::Gamma26, 1e-3, 1e-3},      {EEncoding::Cineon, 1e-3, 1e-3},
    {EEncoding::RedLog, 1e-3, 1e-3},    {EEncoding::RedLog3G10, 1e-3, 1e-3},   {EEncoding::SonySLog1, 1e-3, 1e-3},
    {EEncoding::SonySLog2, 1e-3, 1e-3}, {EEncoding::SonySLog3, 1e-3, 1e-3},    {EEncoding::ArriLogC3, 1e-3, 1e-3},
    {EEncoding::CanonLog, 1e-3, 1e-3},  {EEncoding::GoProProtune, 1e-3, 1e-3}, {EEncoding::PanasonicVLog, 1e-3, 1e-3},
};

double StatedBound(EEncoding Encoding, ECurveDirection Direction)
{
	for (const FStatedBound& Bound : StatedBounds)
	{
		if (Bound.Encoding == Encoding)
		{
			return Direction == ECurveDirection::Encode ? Bound.Encode : Bound.Decode;
		}
	}
	ADD_FAILURE() << "no stated bound for " << VeskTest::EncodingName(Encoding);
	return 0.0;
}

const char* ApiName(EGpuApi Api)
{
	switch (Api)
	{
	case EGpuApi::GlesCompute: return "GLSL ES 3.20";
	case EGpuApi::Gles31Compute: return "GLSL ES 3.10";
	default: return "GLSL 4.50";
	}
}

EShaderLanguage LanguageOf(EGpuApi Api)
{
	return Api == EGpuApi::DesktopCompute ? EShaderLanguage::Glsl : EShaderLanguage::GlslEs;
}

// Values three to a color; alpha carries the index, so that a curve that
// touched alpha or a color that moved shows.
std::vector<FLinearColor> Pack(const std::vector<float>& Values)
{
	std::vector<FLinearColor> Colors((Values.size() + 2) / 3);
	for (std::size_t I = 0; I < Colors.size(); ++I)
	{
		auto At = [&](std::size_t K) { return K < Values.size() ? Values[K] : 0.0f; };
		Colors[I] = FLinearColor(At(3 * I), At(3 * I + 1), At(3 * I + 2), float(I) + 0.25f);
	}
	return Colors;
}

float Channel(const FLinearColor& Color, std::size_t K) { return K == 0 ? Color.R : K == 1 ? Color.G : Color.B; }

// The GPU's curve at every value, alpha checked bit for bit on the way.
std::vector<float> RunCurve(FGpuCompute& Gpu, EGpuApi Api, EEncoding Encoding, ECurveDirection Direction,
                            const std::vector<float>& Values)
{
	FShaderOptions Options;
	Options.Language = LanguageOf(Api);
	Options.FunctionName = "Curve";
	const FShaderSource Source = GenerateShaderSource(Encoding, Direction, Options);
	EXPECT_TRUE(Source.IsValid()) << Source.Error;
	const std::vector<FLinearColor> Inputs = Pack(Values);
	const std::vector<FLinearColor> Outputs = Gpu.Run(Source.Text, "Curve", Inputs);
	std::vector<float> Results(Values.size());
	for (std::size_t I = 0; I < Values.size(); ++I)
	{
		Results[I] = Channel(Outputs[I / 3], I % 3);
	}
	for (std::size_t I = 0; I < Inputs.size(); ++I)
	{
		if (std::bit_cast<std::uint32_t>(Outputs[I].A) != std::bit_cast<std::uint32_t>(Inputs[I].A))
		{
			ADD_FAILURE() << "alpha changed at color " << I;
			break;
		}
	}
	return Results;
}

float Cpu(EEncoding Encoding, ECurveDirection Direction, float Value)
{
	return Direction == ECurveDirection::Encode ? Encode(Encoding, Value) : Decode(Encoding, Value);
}

class ShaderGpuTest : public testing::TestWithParam<EGpuApi>
{
};

// The table of the header: the maximum relative error of every curve over
// its useful domain, within the stated bound.
TEST_P(ShaderGpuTest, CurvesWithinStatedBoundsOverUsefulDomain)
{
	FGpuCompute Context(GetParam());
	std::printf("%s on %s\n| Encoding      | Encode   | Decode   |\n", ApiName(GetParam()), Context.Describe().c_str());
	for (EEncoding Encoding : VeskTest::CurveEncodings())
	{
		double Measured[2] = {};
		for (ECurveDirection Direction : {ECurveDirection::Encode, ECurveDirection::Decode})
		{
			const std::vector<float> Values = VeskTest::UsefulDomain(Encoding, Direction, 1 << 16);
			const std::vector<float> Gpu = RunCurve(Context, GetParam(), Encoding, Direction, Values);
			double Worst = 0.0;
			float WorstAt = 0.0f;
			for (std::size_t I = 0; I < Values.size(); ++I)
			{
				const double Expected = Cpu(Encoding, Direction, Values[I]);
				const double Error = std::fabs(double(Gpu[I]) - Expected) / std::fabs(Expected);
				if (!(Error <= Worst))
				{
					Worst = Error;
					WorstAt = Values[I];
				}
			}
			const double Bound = StatedBound(Encoding, Direction);
			EXPECT_LE(Worst, Bound) << VeskTest::EncodingName(Encoding)
			                        << (Direction == ECurveDirection::Encode ? " encode" : " decode") << " at "
			                        << WorstAt;
			Measured[static_cast<int>(Direction)] = Worst;
		}
		std::printf("| %-13s | %.2e | %.2e |\n", VeskTest::EncodingName(Encoding).c_str(), Measured[0], Measured[1]);
	}
}

INSTANTIATE_TEST_SUITE_P(Llvmpipe, ShaderGpuTest,
                         testing::Values(EGpuApi::GlesCompute, EGpuApi::Gles31Compute, EGpuApi::DesktopCompute),
                         [](const testing::TestParamInfo<EGpuApi>& Info)
                         {
	                         return Info.param == EGpuApi::GlesCompute     ? std::string("Es32")
	                                : Info.param == EGpuApi::Gles31Compute ? std::string("Es31")
	                                                                       : std::string("Desktop45");
                         });

}  // namespace
