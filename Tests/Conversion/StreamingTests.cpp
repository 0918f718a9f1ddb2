// The streaming-store route of the span calls: taken only for large outputs
// that are not in place, and the same bits as the normal route. The
// threshold is lowered through the module's private hook, so a buffer of a
// few hundred kilobytes takes the route meant for buffers beyond the
// last-level cache.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "ColorConversion.h"
#include "ColorSpaceTransform.h"
#include "Kernels/StreamingStores.h"
#include "SimdPath.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::EEncoding;

namespace
{
// Count colors at ByteOffset from a 64-byte boundary.
class FAlignedColors
{
public:
	FAlignedColors(std::size_t Count, std::size_t ByteOffset)
	    : Storage(new (std::align_val_t{64}) std::byte[Count * sizeof(FLinearColor) + ByteOffset]),
	      Colors(reinterpret_cast<FLinearColor*>(Storage.get() + ByteOffset), Count)
	{
		std::memset(Storage.get(), 0xA5, Count * sizeof(FLinearColor) + ByteOffset);
	}

	std::span<FLinearColor> Get() const { return Colors; }

private:
	struct FAlignedDelete
	{
		void operator()(std::byte* Bytes) const { ::operator delete[](Bytes, std::align_val_t{64}); }
	};
	std::unique_ptr<std::byte[], FAlignedDelete> Storage;
	std::span<FLinearColor> Colors;
};

std::vector<FLinearColor> RandomColors(std::size_t Count)
{
	std::mt19937 Engine(2);
	std::uniform_real_distribution<float> Unit(-0.1f, 1.1f);
	std::vector<FLinearColor> Colors(Count);
	for (FLinearColor& Color : Colors)
		Color = FLinearColor(Unit(Engine), Unit(Engine), Unit(Engine), Unit(Engine));
	return Colors;
}

// A threshold far below the test's buffers for the life of one test.
class Streaming : public ::testing::Test
{
protected:
	void SetUp() override { Color::Private::SetStreamingThreshold(LowThreshold); }
	void TearDown() override { Color::Private::SetStreamingThreshold(0); }

	static constexpr std::size_t LowThreshold = 4096;
	static constexpr std::size_t Count = 20011;  // 320 KiB, not a whole number of blocks
};
}  // namespace

TEST_F(Streaming, TakenOnlyForLargeAlignedOutputsThatAreNotInPlace)
{
	const FAlignedColors In(Count, 0);
	const FAlignedColors Aligned(Count, 16);
	const FAlignedColors Unaligned(Count, 4);
	const bool bHasStreamingStores = Color::GetSupportedSimdPath() != Color::ESimdPath::Scalar;
	EXPECT_EQ(bHasStreamingStores, Color::Private::ShouldStream(In.Get().data(), Aligned.Get().data(), Count));
	EXPECT_FALSE(Color::Private::ShouldStream(In.Get().data(), In.Get().data(), Count));
	EXPECT_FALSE(Color::Private::ShouldStream(In.Get().data(), Unaligned.Get().data(), Count));
	EXPECT_FALSE(Color::Private::ShouldStream(In.Get().data(), Aligned.Get().data(), LowThreshold / 16));
	Color::Private::SetStreamingThreshold(0);
	EXPECT_GE(Color::Private::GetStreamingThreshold(), std::size_t(1) << 20);  // at least a MiB of cache
	EXPECT_FALSE(Color::Private::ShouldStream(In.Get().data(), Aligned.Get().data(), Count));
}

TEST_F(Streaming, ConversionGivesTheBitsOfTheNormalRouteOnEveryPath)
{
	const std::vector<FLinearColor> Colors = RandomColors(Count);
	const Color::FColorConversion Conversion(EEncoding::SRGB, Color::FColorSpace(Color::EColorSpace::SRGB),
	                                         Color::FColorSpace(Color::EColorSpace::AcesAP1),
	                                         Color::EChromaticAdaptationMethod::Bradford, EEncoding::SonySLog3);
	// Both curves, neither, only one: each a different order of the steps
	// around the streaming store.
	const Color::FColorConversion MatrixOnly(EEncoding::Linear, Conversion.GetTransform(), EEncoding::None);
	const Color::FColorConversion DecodeOnly(EEncoding::SRGB, Conversion.GetTransform(), EEncoding::Linear);
	const Color::FColorConversion EncodeOnly(EEncoding::None, Conversion.GetTransform(), EEncoding::ST2084);
	for (const Color::FColorConversion* Each : {&Conversion, &MatrixOnly, &DecodeOnly, &EncodeOnly})
	{
		for (unsigned Path = 0; Path <= static_cast<unsigned>(Color::GetSupportedSimdPath()); ++Path)
		{
			Color::SetSimdPath(static_cast<Color::ESimdPath>(Path));
			std::vector<FLinearColor> Expected = Colors;
			Each->Apply(Expected, Expected);  // in place: the normal route
			const FAlignedColors Out(Count, 0);
			ASSERT_TRUE(Color::GetSupportedSimdPath() == Color::ESimdPath::Scalar ||
			            Color::Private::ShouldStream(Colors.data(), Out.Get().data(), Count));
			Each->Apply(Colors, Out.Get());
			EXPECT_EQ(0, std::memcmp(Expected.data(), Out.Get().data(), Count * sizeof(FLinearColor)))
			    << "path " << Path;
		}
	}
}

TEST_F(Streaming, SpanApplyGivesTheBitsOfTheNormalRouteOnEveryPath)
{
	const std::vector<FLinearColor> Colors = RandomColors(Count);
	const Color::FColorSpaceTransform Transform(Color::FColorSpace(Color::EColorSpace::ArriWideGamut),
	                                            Color::FColorSpace(Color::EColorSpace::Rec2020),
	                                            Color::EChromaticAdaptationMethod::Bradford);
	for (unsigned Path = 0; Path <= static_cast<unsigned>(Color::GetSupportedSimdPath()); ++Path)
	{
		Color::SetSimdPath(static_cast<Color::ESimdPath>(Path));
		std::vector<FLinearColor> Expected = Colors;
		Transform.Apply(Expected, Expected);  // in place: the normal route
		const FAlignedColors Out(Count, 0);
		Transform.Apply(Colors, Out.Get());
		std::size_t Mismatches = 0;
		for (std::size_t I = 0; I < Count; ++I)
			Mismatches += std::memcmp(&Expected[I], &Out.Get()[I], sizeof(FLinearColor)) != 0;
		EXPECT_EQ(0u, Mismatches) << "path " << Path;
		// Beside the single-color Apply, which no route shares code with.
		const FLinearColor Single = Transform.Apply(Colors[Count / 2]);
		EXPECT_EQ(0, std::memcmp(&Single, &Out.Get()[Count / 2], sizeof(FLinearColor)));
	}
}
