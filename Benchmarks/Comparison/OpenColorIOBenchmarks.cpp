// OpenColorIO doing what the span forms do, on the same data: its CPU
// processor applies the same matrix to a packed RGBA float image of 4096
// pixels, and its nearest transforms to three of the curves encode the same
// 1024 colors as the span Encode. Its defaults are kept (including its own
// faster approximations of powers), since that is what its users get.
#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchmarkData.h"

namespace
{
namespace OCIO = OCIO_NAMESPACE;
using namespace VeskBench;

OCIO::ConstCPUProcessorRcPtr MakeProcessor(const OCIO::ConstTransformRcPtr& Transform)
{
	const OCIO::ConstConfigRcPtr Config = OCIO::Config::CreateRaw();
	return Config->getProcessor(Transform)->getDefaultCPUProcessor();
}

// Packed RGBA float, four channels of four bytes: the memory of FLinearColor.
void ApplyPacked(const OCIO::CPUProcessor& Processor, std::span<const FLinearColor> In, std::span<FLinearColor> Out)
{
	const OCIO::PackedImageDesc Source(const_cast<float*>(&In.data()->R), static_cast<long>(In.size()), 1, 4);
	OCIO::PackedImageDesc Target(&Out.data()->R, static_cast<long>(Out.size()), 1, 4);
	Processor.apply(Source, Target);
}

void OCIO_Matrix(benchmark::State& State)
{
	// OpenColorIO multiplies column vectors: its element (row j, column i)
	// is our M[i][j].
	const auto& M = SRGBToAcesAP1().GetMatrix().M;
	double Elements[16];
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			Elements[J * 4 + I] = M[I][J];
	const OCIO::MatrixTransformRcPtr Matrix = OCIO::MatrixTransform::Create();
	Matrix->setMatrix(Elements);
	const OCIO::ConstCPUProcessorRcPtr Processor = MakeProcessor(Matrix);

	FSpanBuffers& Buffers = SpanBuffers();
	const std::span<const FLinearColor> In(Buffers.In.data(), SmallSpan);
	const std::span<FLinearColor> Out(Buffers.Out.data(), SmallSpan);
	for (auto _ : State)
	{
		ApplyPacked(*Processor, In, Out);
		benchmark::ClobberMemory();
	}
	SetSpanCounters(State, SmallSpan);
}
BENCHMARK(OCIO_Matrix)->Name("OCIO_Matrix/colors:4096");

void EncodeColors(benchmark::State& State, const OCIO::ConstTransformRcPtr& Transform)
{
	const OCIO::ConstCPUProcessorRcPtr Processor = MakeProcessor(Transform);
	const auto& Colors = TestColors();
	std::array<FLinearColor, ColorCount> Out;
	for (auto _ : State)
	{
		ApplyPacked(*Processor, Colors, Out);
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * ColorCount));
}

// sRGB: the 2.4 power with offset 0.055 and its linear segment; the forward
// direction decodes, so encoding is the inverse. Alpha keeps gamma 1.
void OCIO_SRGBEncode(benchmark::State& State)
{
	const OCIO::ExponentWithLinearTransformRcPtr Curve = OCIO::ExponentWithLinearTransform::Create();
	Curve->setGamma({2.4, 2.4, 2.4, 1.0});
	Curve->setOffset({0.055, 0.055, 0.055, 0.0});
	Curve->setDirection(OCIO::TRANSFORM_DIR_INVERSE);
	EncodeColors(State, Curve);
}
BENCHMARK(OCIO_SRGBEncode);

// LogC3 at exposure index 800: the same a, b, c, d and break point.
void OCIO_ArriLogC3Encode(benchmark::State& State)
{
	const OCIO::LogCameraTransformRcPtr Curve = OCIO::LogCameraTransform::Create({0.010591, 0.010591, 0.010591});
	Curve->setBase(10.0);
	Curve->setLinSideSlopeValue({5.555556, 5.555556, 5.555556});
	Curve->setLinSideOffsetValue({0.052272, 0.052272, 0.052272});
	Curve->setLogSideSlopeValue({0.24719, 0.24719, 0.24719});
	Curve->setLogSideOffsetValue({0.385537, 0.385537, 0.385537});
	EncodeColors(State, Curve);
}
BENCHMARK(OCIO_ArriLogC3Encode);

// Its PQ built-in takes linear in units of 100 nits.
void OCIO_ST2084Encode(benchmark::State& State)
{
	const OCIO::BuiltinTransformRcPtr Curve = OCIO::BuiltinTransform::Create();
	Curve->setStyle("CURVE - LINEAR_to_ST-2084");
	EncodeColors(State, Curve);
}
BENCHMARK(OCIO_ST2084Encode);
}  // namespace
