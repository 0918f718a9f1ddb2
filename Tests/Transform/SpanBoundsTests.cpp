// Span kernels stay inside their spans: input and output each end where
// readable memory ends, on every path, for lengths around each kernel's
// blocks (pairs of colors, the 64 colors widened ahead) and their multiples.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColorSpaceTransform.h"
#include "GuardedSpan.h"
#include "SimdPath.h"
#include "SimdPaths.h"
#include "TestSupport.h"
#include "TransferFunctions.h"

using namespace Vesk;
using Color::ESimdPath;

namespace
{

std::vector<std::size_t> LengthsAroundBlocks()
{
	std::vector<std::size_t> Lengths;
	for (std::size_t Count = 0; Count <= 9; ++Count)
	{
		Lengths.push_back(Count);
	}
	for (const std::size_t Block : {16, 32, 64, 128, 192, 256})
	{
		for (std::size_t Count = Block - 3; Count <= Block + 3; ++Count)
		{
			Lengths.push_back(Count);
		}
	}
	return Lengths;
}

FLinearColor ColorAt(std::size_t I)
{
	const float V = static_cast<float>(I % 97) / 50.0f - 0.5f;
	return FLinearColor(V, 1.0f - V, V * V, 0.5f + V);
}

class SpanBounds : public testing::TestWithParam<ESimdPath>
{
protected:
	void SetUp() override
	{
		if (unsigned(GetParam()) > unsigned(Color::GetSupportedSimdPath()))
		{
			GTEST_SKIP() << "no such path on this processor";
		}
		ASSERT_EQ(GetParam(), Color::SetSimdPath(GetParam()));
	}
};

TEST_P(SpanBounds, TransformApplyReadsAndWritesOnlyItsSpans)
{
	const Color::FColorSpaceTransform Transform(Color::FColorSpace(Color::EColorSpace::SRGB),
	                                            Color::FColorSpace(Color::EColorSpace::AcesAP0),
	                                            Color::EChromaticAdaptationMethod::Bradford);
	for (const std::size_t Count : LengthsAroundBlocks())
	{
		VeskTest::FGuardedSpan<FLinearColor> In(Count), Out(Count);
		for (std::size_t I = 0; I < Count; ++I)
		{
			In.Get()[I] = ColorAt(I);
		}
		Transform.Apply(In.Get(), Out.Get());
		for (std::size_t I = 0; I < Count; ++I)
		{
			const FLinearColor Expected = Transform.Apply(In.Get()[I]);
			ASSERT_EQ(VeskTest::Bits(Expected.R), VeskTest::Bits(Out.Get()[I].R)) << Count << " colors, #" << I;
			ASSERT_EQ(VeskTest::Bits(Expected.A), VeskTest::Bits(Out.Get()[I].A)) << Count << " colors, #" << I;
		}
		Transform.Apply(Out.Get(), Out.Get());  // in place, also up to the guard
	}
}

TEST_P(SpanBounds, TransferSpansReadAndWriteOnlyTheirSpans)
{
	for (const Color::EEncoding Encoding :
	     {Color::EEncoding::Linear, Color::EEncoding::SRGB, Color::EEncoding::ST2084, Color::EEncoding::None})
	{
		for (const std::size_t Count : LengthsAroundBlocks())
		{
			VeskTest::FGuardedSpan<float> In(Count), Out(Count);
			VeskTest::FGuardedSpan<FLinearColor> InColors(Count), OutColors(Count);
			for (std::size_t I = 0; I < Count; ++I)
			{
				InColors.Get()[I] = ColorAt(I);
				In.Get()[I] = InColors.Get()[I].R;
			}
			Color::Encode(Encoding, In.Get(), Out.Get());
			Color::Decode(Encoding, In.Get(), Out.Get());
			Color::Encode(Encoding, InColors.Get(), OutColors.Get());
			Color::Decode(Encoding, InColors.Get(), OutColors.Get());
			for (std::size_t I = 0; I < Count; ++I)
			{
				ASSERT_EQ(VeskTest::Bits(Color::Decode(Encoding, In.Get()[I])), VeskTest::Bits(Out.Get()[I]));
				ASSERT_EQ(VeskTest::Bits(Color::Decode(Encoding, InColors.Get()[I]).G),
				          VeskTest::Bits(OutColors.Get()[I].G));
			}
		}
	}
}

std::string PathName(const testing::TestParamInfo<ESimdPath>& Path) { return VeskTest::SimdPathText(Path.param); }

INSTANTIATE_TEST_SUITE_P(Paths, SpanBounds, testing::ValuesIn(VeskTest::AllSimdPaths), PathName);

}  // namespace
