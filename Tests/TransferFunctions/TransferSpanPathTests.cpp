// The span curves on every instruction-set path this processor supports:
// each element bit for bit the scalar Encode or Decode (NaN payloads too),
// for every curve in both directions, on a sample of random bit patterns,
// the curves' joints and the special values, at every length around the
// vector widths, misaligned and in place.
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CurveSamples.h"
#include "Memory/Allocator.h"
#include "SimdPath.h"
#include "TestSupport.h"
#include "TransferFunctions.h"

using namespace Vesk;
using Color::EEncoding;
using Color::ESimdPath;

namespace
{
constexpr unsigned EncodingCount = static_cast<unsigned>(EEncoding::Max);

std::vector<float> Sample()
{
	constexpr float Inf = std::numeric_limits<float>::infinity();
	std::vector<float> V = {0.0f,
	                        -0.0f,
	                        Inf,
	                        -Inf,
	                        std::bit_cast<float>(0x7fc00000u),
	                        std::bit_cast<float>(0xffc00000u),
	                        std::bit_cast<float>(0x7fc12345u),
	                        std::bit_cast<float>(0xffd54321u),
	                        std::bit_cast<float>(0x7f800001u),
	                        std::bit_cast<float>(0xff812345u),
	                        FLT_TRUE_MIN,
	                        -FLT_TRUE_MIN,
	                        std::bit_cast<float>(0x007fffffu),
	                        std::bit_cast<float>(0x807fffffu),
	                        FLT_MIN,
	                        -FLT_MIN,
	                        FLT_MAX,
	                        -FLT_MAX};
	// The joints, each with its neighbours.
	for (const float Edge : VeskTest::CurveJoints)
	{
		for (int Step = -3; Step <= 3; ++Step)
		{
			const float X = std::bit_cast<float>(std::bit_cast<std::uint32_t>(Edge) + static_cast<std::uint32_t>(Step));
			V.push_back(X);
			V.push_back(-X);
		}
	}
	// Random bit patterns (every exponent, both signs, NaNs included), then
	// random values in the ranges the curves are used on.
	std::mt19937 Random(20261221);
	for (int I = 0; I < 40000; ++I)
	{
		V.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(Random())));
	}
	std::uniform_real_distribution<float> Unit(-0.1f, 1.1f);
	std::uniform_real_distribution<float> Nits(0.0f, 10000.0f);
	for (int I = 0; I < 20000; ++I)
	{
		V.push_back(Unit(Random));
		V.push_back(Nits(Random));
	}
	return V;
}

// The paths to check: every path up to the supported one.
std::vector<ESimdPath> Paths()
{
	std::vector<ESimdPath> P;
	for (unsigned Path = 0; Path <= static_cast<unsigned>(Color::GetSupportedSimdPath()); ++Path)
	{
		P.push_back(static_cast<ESimdPath>(Path));
	}
	return P;
}

const char* PathName(ESimdPath Path) { return Color::GetSimdPathName(Path); }

float Scalar(bool bEncode, EEncoding Encoding, float X)
{
	return bEncode ? Color::Encode(Encoding, X) : Color::Decode(Encoding, X);
}

void Span(bool bEncode, EEncoding Encoding, std::span<const float> In, std::span<float> Out)
{
	bEncode ? Color::Encode(Encoding, In, Out) : Color::Decode(Encoding, In, Out);
}

void Span(bool bEncode, EEncoding Encoding, std::span<const FLinearColor> In, std::span<FLinearColor> Out)
{
	bEncode ? Color::Encode(Encoding, In, Out) : Color::Decode(Encoding, In, Out);
}

// Describes the first element whose bits differ, or returns "".
std::string FirstDifference(bool bEncode, EEncoding Encoding, std::span<const float> In, std::span<const float> Out)
{
	for (std::size_t I = 0; I < In.size(); ++I)
	{
		const float Expected = Scalar(bEncode, Encoding, In[I]);
		if (VeskTest::Bits(Expected) != VeskTest::Bits(Out[I]))
		{
			char Text[160];
			std::snprintf(Text, sizeof(Text), "element %zu: f(0x%08x) = 0x%08x, span gives 0x%08x", I,
			              VeskTest::Bits(In[I]), VeskTest::Bits(Expected), VeskTest::Bits(Out[I]));
			return Text;
		}
	}
	return "";
}

class TransferSpanPaths : public testing::Test
{
protected:
	void TearDown() override { Color::SetSimdPath(Color::GetSupportedSimdPath()); }
};
}  // namespace

TEST_F(TransferSpanPaths, EveryCurveOnEveryPathHasTheScalarBits)
{
	const std::vector<float> In = Sample();
	std::vector<float> Out(In.size());
	for (const ESimdPath Path : Paths())
	{
		ASSERT_EQ(Path, Color::SetSimdPath(Path));
		for (unsigned Value = 0; Value < EncodingCount; ++Value)
		{
			for (const bool bEncode : {true, false})
			{
				const auto Encoding = static_cast<EEncoding>(Value);
				Span(bEncode, Encoding, In, Out);
				EXPECT_EQ("", FirstDifference(bEncode, Encoding, In, Out))
				    << PathName(Path) << ", encoding " << Value << (bEncode ? " encode" : " decode");
				std::vector<float> InPlace = In;
				Span(bEncode, Encoding, InPlace, InPlace);
				EXPECT_EQ(0, std::memcmp(Out.data(), InPlace.data(), Out.size() * sizeof(float)))
				    << PathName(Path) << ", encoding " << Value << (bEncode ? " encode" : " decode") << " in place";
			}
		}
	}
}

TEST_F(TransferSpanPaths, ColorsTakeTheCurveOnRGBAndKeepAlphaBits)
{
	const std::vector<float> V = Sample();
	std::vector<FLinearColor> In;
	for (std::size_t I = 0; I + 3 < V.size(); I += 3)
	{
		// Alpha from the sample too: NaN payloads and signalling NaNs must
		// come through untouched.
		In.emplace_back(V[I], V[I + 1], V[I + 2], V[(I * 5 + 7) % V.size()]);
	}
	std::vector<FLinearColor> Out(In.size());
	for (const ESimdPath Path : Paths())
	{
		ASSERT_EQ(Path, Color::SetSimdPath(Path));
		for (unsigned Value = 0; Value < EncodingCount; ++Value)
		{
			for (const bool bEncode : {true, false})
			{
				const auto Encoding = static_cast<EEncoding>(Value);
				Span(bEncode, Encoding, In, Out);
				std::size_t Mismatches = 0;
				for (std::size_t I = 0; I < In.size(); ++I)
				{
					Mismatches += VeskTest::Bits(Scalar(bEncode, Encoding, In[I].R)) != VeskTest::Bits(Out[I].R) ||
					              VeskTest::Bits(Scalar(bEncode, Encoding, In[I].G)) != VeskTest::Bits(Out[I].G) ||
					              VeskTest::Bits(Scalar(bEncode, Encoding, In[I].B)) != VeskTest::Bits(Out[I].B) ||
					              VeskTest::Bits(In[I].A) != VeskTest::Bits(Out[I].A);
				}
				EXPECT_EQ(0u, Mismatches)
				    << PathName(Path) << ", encoding " << Value << (bEncode ? " encode" : " decode");
				std::vector<FLinearColor> InPlace = In;
				Span(bEncode, Encoding, InPlace, InPlace);
				EXPECT_EQ(0, std::memcmp(Out.data(), InPlace.data(), Out.size() * sizeof(FLinearColor)))
				    << PathName(Path) << ", encoding " << Value << (bEncode ? " encode" : " decode") << " in place";
			}
		}
	}
}

// Every length from 0 to past three of the widest vectors (of values, and of
// groups of colors), at every offset within a vector: the last partial vector
// and misaligned starts are where a lane loop goes wrong. Guard elements on
// both sides must stay untouched.
TEST_F(TransferSpanPaths, EveryLengthAndOffsetWritesExactlyItsElements)
{
	const std::vector<float> V = Sample();
	constexpr std::size_t Guard = 20;
	const float Marker = std::bit_cast<float>(0x7fa5a5a5u);
	const FLinearColor ColorMarker(Marker, Marker, Marker, Marker);
	for (const ESimdPath Path : Paths())
	{
		ASSERT_EQ(Path, Color::SetSimdPath(Path));
		for (const unsigned Value : {2u, 3u, 9u, 12u, 13u, 14u, 16u})
		{
			const auto Encoding = static_cast<EEncoding>(Value);
			for (const bool bEncode : {true, false})
			{
				std::size_t Mismatches = 0;
				for (std::size_t Count = 0; Count <= 3 * 16 + 3; ++Count)
				{
					for (std::size_t Offset = 0; Offset < 4; ++Offset)
					{
						const std::span<const float> In(V.data() + 7 * Count + Offset, Count);
						std::vector<float> Buffer(Count + 2 * Guard + Offset, Marker);
						const std::span<float> Out(Buffer.data() + Guard + Offset, Count);
						Span(bEncode, Encoding, In, Out);
						Mismatches += !FirstDifference(bEncode, Encoding, In, Out).empty();
						for (std::size_t I = 0; I < Guard + Offset; ++I)
							Mismatches += VeskTest::Bits(Buffer[I]) != VeskTest::Bits(Marker);
						for (std::size_t I = Guard + Offset + Count; I < Buffer.size(); ++I)
							Mismatches += VeskTest::Bits(Buffer[I]) != VeskTest::Bits(Marker);

						// The same elements in place; then Count colors
						// (runs of whole vectors of colors, of groups of a
						// vector's width of colors, and what is left),
						// misaligned by Offset floats.
						std::vector<float> Copy(In.begin(), In.end());
						Span(bEncode, Encoding, Copy, Copy);
						Mismatches += Count != 0 && std::memcmp(Copy.data(), Out.data(), Count * sizeof(float)) != 0;

						const std::size_t Colors = Count;
						std::vector<float> ColorIn(4 * Colors + Offset + 4);
						std::memcpy(ColorIn.data() + Offset, V.data() + 3 * Count, 4 * Colors * sizeof(float));
						std::vector<FLinearColor> ColorOut(Colors + 2, ColorMarker);
						const auto* First = reinterpret_cast<const FLinearColor*>(ColorIn.data() + Offset);
						Span(bEncode, Encoding, std::span(First, Colors), std::span(ColorOut).subspan(1, Colors));
						for (std::size_t I = 0; I < Colors; ++I)
						{
							const float* C = &First[I].R;
							const float* R = &ColorOut[I + 1].R;
							for (int Channel = 0; Channel < 3; ++Channel)
								Mismatches +=
								    VeskTest::Bits(Scalar(bEncode, Encoding, C[Channel])) != VeskTest::Bits(R[Channel]);
							Mismatches += VeskTest::Bits(C[3]) != VeskTest::Bits(R[3]);
						}
						Mismatches += std::memcmp(&ColorOut.front(), &ColorMarker, sizeof(FLinearColor)) != 0;
						Mismatches += std::memcmp(&ColorOut.back(), &ColorMarker, sizeof(FLinearColor)) != 0;
					}
				}
				EXPECT_EQ(0u, Mismatches)
				    << PathName(Path) << ", encoding " << Value << (bEncode ? " encode" : " decode");
			}
		}
	}
}

TEST_F(TransferSpanPaths, NoPathAllocates)
{
	std::vector<float> V = Sample();
	std::vector<FLinearColor> C(V.size() / 4);
	std::memcpy(static_cast<void*>(C.data()), V.data(), C.size() * sizeof(FLinearColor));
	std::vector<float> OutV(V.size());
	for (const ESimdPath Path : Paths())
	{
		ASSERT_EQ(Path, Color::SetSimdPath(Path));
		const FMemoryStats Before = FMemory::GetStats();
		for (unsigned Value = 0; Value < EncodingCount; ++Value)
		{
			const auto Encoding = static_cast<EEncoding>(Value);
			Color::Encode(Encoding, V, OutV);
			Color::Decode(Encoding, V, V);
			Color::Encode(Encoding, C, C);
			Color::Decode(Encoding, C, C);
		}
		const FMemoryStats After = FMemory::GetStats();
		EXPECT_EQ(Before.Allocations, After.Allocations) << PathName(Path);
	}
}
