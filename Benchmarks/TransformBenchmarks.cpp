// Cost of a color space transform: the exported Apply against the same
// arithmetic written inline, and the cost of building a transform.
#include <array>
#include <cstddef>

#include <benchmark/benchmark.h>

#include "ColorSpaceTransform.h"

namespace
{
using namespace Vesk;
using Color::EChromaticAdaptationMethod;
using Color::EColorSpace;
using Color::FColorSpace;
using Color::FColorSpaceTransform;

constexpr std::size_t ColorCount = 1024;

// Colors that differ from one another, so nothing can be folded or hoisted.
const std::array<FLinearColor, ColorCount>& TestColors()
{
	static const std::array<FLinearColor, ColorCount> Colors = []
	{
		std::array<FLinearColor, ColorCount> Result;
		for (std::size_t I = 0; I < ColorCount; ++I)
		{
			const float T = static_cast<float>(I) / ColorCount;
			Result[I] = FLinearColor(T, 1.0f - T, 0.5f * T + 0.25f, 1.0f);
		}
		return Result;
	}();
	return Colors;
}

// The same arithmetic as Apply, visible to the compiler at the call site.
inline FLinearColor InlineApply(const Math::TMatrix<double>& Matrix, const FLinearColor& Color)
{
	const double In[4] = {Color.R, Color.G, Color.B, Color.A};
	float Out[4];
	for (int J = 0; J < 4; ++J)
	{
		Out[J] = static_cast<float>(((In[0] * Matrix.M[0][J] + In[1] * Matrix.M[1][J]) + In[2] * Matrix.M[2][J]) +
		                            In[3] * Matrix.M[3][J]);
	}
	return FLinearColor(Out[0], Out[1], Out[2], Out[3]);
}

const FColorSpaceTransform& SRGBToAcesAP1()
{
	static const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1),
	                                            EChromaticAdaptationMethod::Bradford);
	return Transform;
}

void BM_TransformApply(benchmark::State& State)
{
	const FColorSpaceTransform& Transform = SRGBToAcesAP1();
	const auto& Colors = TestColors();
	std::array<FLinearColor, ColorCount> Out;
	for (auto _ : State)
	{
		for (std::size_t I = 0; I < ColorCount; ++I)
			Out[I] = Transform.Apply(Colors[I]);
		benchmark::DoNotOptimize(Out.data());
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * ColorCount));
}
BENCHMARK(BM_TransformApply);

void BM_InlineMatrixLoop(benchmark::State& State)
{
	const Math::TMatrix<double> Matrix = SRGBToAcesAP1().GetMatrix();
	const auto& Colors = TestColors();
	std::array<FLinearColor, ColorCount> Out;
	for (auto _ : State)
	{
		for (std::size_t I = 0; I < ColorCount; ++I)
			Out[I] = InlineApply(Matrix, Colors[I]);
		benchmark::DoNotOptimize(Out.data());
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * ColorCount));
}
BENCHMARK(BM_InlineMatrixLoop);

// Arguments: source and target gamut, method. SRGB -> Rec2020 shares the
// white, so only the white comparison is added to the unadapted product.
void BM_TransformConstruct(benchmark::State& State)
{
	const FColorSpace Source(static_cast<EColorSpace>(State.range(0)));
	const FColorSpace Target(static_cast<EColorSpace>(State.range(1)));
	const auto Method = static_cast<EChromaticAdaptationMethod>(State.range(2));
	for (auto _ : State)
	{
		FColorSpaceTransform Transform(Source, Target, Method);
		benchmark::DoNotOptimize(Transform);
	}
}
BENCHMARK(BM_TransformConstruct)
    ->ArgNames({"source", "target", "method"})
    ->Args({int(EColorSpace::SRGB), int(EColorSpace::AcesAP1), int(EChromaticAdaptationMethod::None)})
    ->Args({int(EColorSpace::SRGB), int(EColorSpace::AcesAP1), int(EChromaticAdaptationMethod::Bradford)})
    ->Args({int(EColorSpace::SRGB), int(EColorSpace::AcesAP1), int(EChromaticAdaptationMethod::CAT02)})
    ->Args({int(EColorSpace::SRGB), int(EColorSpace::Rec2020), int(EChromaticAdaptationMethod::Bradford)});
}  // namespace
