// Cost of making a standard color space, and of reaching the working color
// space once its first call has read the configuration.
#include <benchmark/benchmark.h>

#include "ColorSpace.h"

namespace
{
using Vesk::Color::EColorSpace;
using Vesk::Color::FColorSpace;

// Argument: the gamut. The chromaticities come from a table; the cost is
// deriving the two matrices (one inverse).
void BM_ColorSpaceFromGamut(benchmark::State& State)
{
	const auto Gamut = static_cast<EColorSpace>(State.range(0));
	for (auto _ : State)
	{
		FColorSpace Space(Gamut);
		benchmark::DoNotOptimize(Space);
	}
}
BENCHMARK(BM_ColorSpaceFromGamut)
    ->ArgName("gamut")
    ->Arg(int(EColorSpace::SRGB))
    ->Arg(int(EColorSpace::Rec2020))
    ->Arg(int(EColorSpace::AcesAP1));

// The floor GetWorking is measured against: an out-of-line call returning a
// reference to a namespace-scope object (no guard, no flag). noipa, not only
// noinline: otherwise the compiler sees the call is pure and makes it once,
// outside the timed loop.
const FColorSpace PlainSpace(EColorSpace::SRGB);

[[gnu::noinline, gnu::noipa]] const FColorSpace& GetPlainStatic() { return PlainSpace; }

void BM_PlainStaticReference(benchmark::State& State)
{
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(&GetPlainStatic());
	}
}
BENCHMARK(BM_PlainStaticReference);

void BM_GetWorking(benchmark::State& State)
{
	// Chosen by a caller first, so the first call does not consult an engine
	// configuration the benchmark does not have; either way every timed call
	// is a later one.
	FColorSpace::SetWorking(FColorSpace(EColorSpace::SRGB));
	benchmark::DoNotOptimize(&FColorSpace::GetWorking());
	for (auto _ : State)
	{
		benchmark::DoNotOptimize(&FColorSpace::GetWorking());
	}
}
BENCHMARK(BM_GetWorking);
}  // namespace
