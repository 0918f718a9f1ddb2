// Little CMS doing what the span Apply does: a float RGBA transform between
// two matrix-shaper profiles with linear tone curves, sRGB primaries and D65
// to ACES AP1 primaries and its white, relative colorimetric (Bradford
// adaptation through its D50 connection space), alpha copied.
#include <lcms2.h>

#include <span>

#include <benchmark/benchmark.h>

#include "BenchmarkData.h"

namespace
{
using namespace VeskBench;

cmsHPROFILE MakeLinearProfile(const cmsCIExyY& White, const cmsCIExyYTRIPLE& Primaries)
{
	cmsToneCurve* Linear = cmsBuildGamma(nullptr, 1.0);
	cmsToneCurve* Curves[3] = {Linear, Linear, Linear};
	cmsHPROFILE Profile = cmsCreateRGBProfile(&White, &Primaries, Curves);
	cmsFreeToneCurve(Linear);
	return Profile;
}

void LCMS_MatrixShaper(benchmark::State& State)
{
	const cmsCIExyY D65 = {0.3127, 0.3290, 1.0};
	const cmsCIExyYTRIPLE SRGB = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
	const cmsCIExyY AcesWhite = {0.32168, 0.33767, 1.0};
	const cmsCIExyYTRIPLE AP1 = {{0.713, 0.293, 1.0}, {0.165, 0.830, 1.0}, {0.128, 0.044, 1.0}};
	cmsHPROFILE Source = MakeLinearProfile(D65, SRGB);
	cmsHPROFILE Target = MakeLinearProfile(AcesWhite, AP1);
	cmsHTRANSFORM Transform = cmsCreateTransform(Source, TYPE_RGBA_FLT, Target, TYPE_RGBA_FLT,
	                                             INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_COPY_ALPHA);
	cmsCloseProfile(Source);
	cmsCloseProfile(Target);
	if (Transform == nullptr)
	{
		State.SkipWithError("cmsCreateTransform failed");
		return;
	}

	FSpanBuffers& Buffers = SpanBuffers();
	for (auto _ : State)
	{
		cmsDoTransform(Transform, Buffers.In.data(), Buffers.Out.data(), SmallSpan);
		benchmark::ClobberMemory();
	}
	SetSpanCounters(State, SmallSpan);
	cmsDeleteTransform(Transform);
}
BENCHMARK(LCMS_MatrixShaper)->Name("LCMS_MatrixShaper/colors:4096");
}  // namespace
