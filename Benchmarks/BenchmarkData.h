// Inputs shared by the benchmark sources: the colors, the transform and the
// span buffers, so that every product (ours and the comparison libraries) is
// timed on the same data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "ColorSpaceTransform.h"

namespace VeskBench
{
using Vesk::FLinearColor;

constexpr std::size_t ColorCount = 1024;

/// Colors that differ from one another, so nothing can be folded or hoisted.
/// R, G and B lie in (0, 1); alpha is 1.
inline const std::array<FLinearColor, ColorCount>& TestColors()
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

/// The transform every matrix benchmark applies: sRGB to ACES AP1, Bradford.
inline const Vesk::Color::FColorSpaceTransform& SRGBToAcesAP1()
{
	using namespace Vesk::Color;
	static const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1),
	                                            EChromaticAdaptationMethod::Bradford);
	return Transform;
}

/// A cache-resident buffer (64 KiB of input) and one far larger than the
/// last-level cache (64 MiB), where only memory bandwidth counts.
constexpr std::size_t SmallSpan = 4096;
constexpr std::size_t LargeSpan = std::size_t(4) << 20;

struct FSpanBuffers
{
	std::vector<FLinearColor> In;
	std::vector<FLinearColor> Out;
};

/// Filled and touched once, so no benchmark pays for first-touch page faults.
inline FSpanBuffers& SpanBuffers()
{
	static FSpanBuffers Buffers = []
	{
		FSpanBuffers Result;
		Result.In.resize(LargeSpan);
		Result.Out.resize(LargeSpan);
		const auto& Colors = TestColors();
		for (std::size_t I = 0; I < LargeSpan; ++I)
			Result.In[I] = Colors[I % ColorCount];
		return Result;
	}();
	return Buffers;
}

/// The chain every conversion benchmark runs, ours and the comparison's:
/// ARRI LogC3 code values decoded, ARRI Wide Gamut to Rec. 2020 with Bradford
/// adaptation, PQ encoded (linear side in nits).
inline const Vesk::Color::FColorSpaceTransform& WideGamutToRec2020()
{
	using namespace Vesk::Color;
	static const FColorSpaceTransform Transform(FColorSpace(EColorSpace::ArriWideGamut),
	                                            FColorSpace(EColorSpace::Rec2020),
	                                            EChromaticAdaptationMethod::Bradford);
	return Transform;
}

/// LargeSpan colors of LogC3 code values between 0.15 and 0.85, of mild
/// saturation, so the whole chain stays on the curves' logarithmic segments
/// and every result is a positive number (no NaN short cut in powf), as for
/// camera footage; alpha is 1.
inline const std::vector<FLinearColor>& LogCodedColors()
{
	static const std::vector<FLinearColor> Colors = []
	{
		std::vector<FLinearColor> Result(LargeSpan);
		for (std::size_t I = 0; I < LargeSpan; ++I)
		{
			const float T = static_cast<float>(I % 4093) / 4093.0f;
			Result[I] = FLinearColor(0.2f + 0.6f * T, 0.25f + 0.5f * T, 0.15f + 0.7f * T, 1.0f);
		}
		return Result;
	}();
	return Colors;
}

/// Both directions of traffic count: every color is read once and written
/// once.
inline void SetSpanCounters(benchmark::State& State, std::size_t Count)
{
	State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * Count));
	State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Count * 2 * sizeof(FLinearColor)));
}

}  // namespace VeskBench
