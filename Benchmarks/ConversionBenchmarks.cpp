// The one-call conversion against the three span calls it replaces, on a
// buffer far larger than the last-level cache: LogC3 decode, ARRI Wide Gamut
// to Rec. 2020 (Bradford), PQ encode. Both run on the default path.
#include <cstddef>
#include <span>

#include <benchmark/benchmark.h>

#include "BenchmarkData.h"
#include "ColorConversion.h"

namespace
{
using namespace Vesk;
using namespace VeskBench;
using Color::EEncoding;

void BM_Conversion(benchmark::State& State)
{
	const Color::FColorConversion Conversion(EEncoding::ArriLogC3, WideGamutToRec2020(), EEncoding::ST2084);
	const std::span<const FLinearColor> In(LogCodedColors());
	const std::span<FLinearColor> Out(SpanBuffers().Out.data(), In.size());
	for (auto _ : State)
	{
		Conversion.Apply(In, Out);
		benchmark::ClobberMemory();
	}
	SetSpanCounters(State, In.size());
}
BENCHMARK(BM_Conversion)->Name("BM_Conversion/colors:4194304")->Unit(benchmark::kMillisecond);

void BM_ThreeSpanCalls(benchmark::State& State)
{
	const Color::FColorSpaceTransform& Transform = WideGamutToRec2020();
	const std::span<const FLinearColor> In(LogCodedColors());
	const std::span<FLinearColor> Out(SpanBuffers().Out.data(), In.size());
	for (auto _ : State)
	{
		Color::Decode(EEncoding::ArriLogC3, In, Out);
		Transform.Apply(Out, Out);
		Color::Encode(EEncoding::ST2084, Out, Out);
		benchmark::ClobberMemory();
	}
	SetSpanCounters(State, In.size());
}
BENCHMARK(BM_ThreeSpanCalls)->Name("BM_ThreeSpanCalls/colors:4194304")->Unit(benchmark::kMillisecond);
}  // namespace
