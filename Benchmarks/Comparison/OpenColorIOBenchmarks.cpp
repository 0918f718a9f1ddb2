// OpenColorIO doing what the span forms do, on the same data: its CPU
// processor applies the same matrix to a packed RGBA float image of 4096
// pixels, its nearest transforms to three of the curves encode the same
// 1024 colors as the span Encode, and a group of its log, matrix and PQ
// transforms runs the chain of the conversion benchmark on the same 4M
// colors. Its defaults are kept (including its own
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

// OpenColorIO multiplies column vectors: its element (row j, column i) is
// our M[i][j]. Every element is multiplied by Scale.
OCIO::MatrixTransformRcPtr MakeMatrix(const Vesk::Color::FColorSpaceTransform& Transform, double Scale)
{
	const auto& M = Transform.GetMatrix().M;
	double Elements[16];
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			Elements[J * 4 + I] = M[I][J] * Scale;
	const OCIO::MatrixTransformRcPtr Matrix = OCIO::MatrixTransform::Create();
	Matrix->setMatrix(Elements);
	return Matrix;
}

// LogC3 at exposure index 800: the same a, b, c, d and break point. Its
// forward direction encodes.
OCIO::LogCameraTransformRcPtr MakeLogC3()
{
	const OCIO::LogCameraTransformRcPtr Curve = OCIO::LogCameraTransform::Create({0.010591, 0.010591, 0.010591});
	Curve->setBase(10.0);
	Curve->setLinSideSlopeValue({5.555556, 5.555556, 5.555556});
	Curve->setLinSideOffsetValue({0.052272, 0.052272, 0.052272});
	Curve->setLogSideSlopeValue({0.24719, 0.24719, 0.24719});
	Curve->setLogSideOffsetValue({0.385537, 0.385537, 0.385537});
	return Curve;
}

// Its PQ built-in takes linear in units of 100 nits.
OCIO::BuiltinTransformRcPtr MakePQEncode()
{
	const OCIO::BuiltinTransformRcPtr Curve = OCIO::BuiltinTransform::Create();
	Curve->setStyle("CURVE - LINEAR_to_ST-2084");
	return Curve;
}

void OCIO_Matrix(benchmark::State& State)
{
	const OCIO::ConstCPUProcessorRcPtr Processor = MakeProcessor(MakeMatrix(SRGBToAcesAP1(), 1.0));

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

void OCIO_ArriLogC3Encode(benchmark::State& State) { EncodeColors(State, MakeLogC3()); }
BENCHMARK(OCIO_ArriLogC3Encode);

void OCIO_ST2084Encode(benchmark::State& State) { EncodeColors(State, MakePQEncode()); }
BENCHMARK(OCIO_ST2084Encode);

// The conversion benchmark's chain as one processor: LogC3 decoded (the
// inverse direction), the same matrix with the nits-to-100-nits scale of its
// PQ folded in, PQ encoded. It optimises the group as it would for its users.
void OCIO_Conversion(benchmark::State& State)
{
	const OCIO::GroupTransformRcPtr Group = OCIO::GroupTransform::Create();
	const OCIO::LogCameraTransformRcPtr Decode = MakeLogC3();
	Decode->setDirection(OCIO::TRANSFORM_DIR_INVERSE);
	Group->appendTransform(Decode);
	Group->appendTransform(MakeMatrix(WideGamutToRec2020(), 0.01));
	Group->appendTransform(MakePQEncode());
	const OCIO::ConstCPUProcessorRcPtr Processor = MakeProcessor(Group);

	const std::span<const FLinearColor> In(LogCodedColors());
	const std::span<FLinearColor> Out(SpanBuffers().Out.data(), In.size());
	for (auto _ : State)
	{
		ApplyPacked(*Processor, In, Out);
		benchmark::ClobberMemory();
	}
	SetSpanCounters(State, In.size());
}
BENCHMARK(OCIO_Conversion)->Name("OCIO_Conversion/colors:4194304")->Unit(benchmark::kMillisecond);
}  // namespace
