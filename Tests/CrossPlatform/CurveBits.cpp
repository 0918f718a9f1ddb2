// The bits of every transfer curve, both directions, on a fixed grid of
// inputs, so that two builds (two platforms, two compilers, two C libraries)
// can be compared result for result.
//
//   CurveBits <file>                 writes the results to <file>
//   CurveBits --compare <file>       computes them here and compares with <file>
//
// The file is the results as little-endian 32-bit words, curve by curve
// (encode, then decode, in EEncoding order), input by input. Every NaN is
// written as one quiet NaN: a NaN result must be NaN on both sides, its sign
// and payload are not part of the comparison.
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "CurveSamples.h"
#include "Curves/TransferCurves.h"

using namespace Vesk::Color;

namespace
{
constexpr std::uint32_t CanonicalNaN = 0x7fc00000u;

std::uint32_t Bits(float Value) { return std::isnan(Value) ? CanonicalNaN : std::bit_cast<std::uint32_t>(Value); }

std::vector<float> Grid()
{
	constexpr float Inf = std::numeric_limits<float>::infinity();
	std::vector<float> G = {0.0f,
	                        -0.0f,
	                        Inf,
	                        -Inf,
	                        std::bit_cast<float>(0x7fc00000u),
	                        std::bit_cast<float>(0xffc00000u),
	                        std::bit_cast<float>(0x7fa00001u),
	                        FLT_TRUE_MIN,
	                        -FLT_TRUE_MIN,
	                        std::bit_cast<float>(0x007fffffu),
	                        std::bit_cast<float>(0x807fffffu),
	                        FLT_MIN,
	                        -FLT_MIN,
	                        FLT_MAX,
	                        -FLT_MAX};
	// Each edge, its four neighbours on either side, and its negation.
	for (const float Edge : VeskTest::CurveJoints)
	{
		const std::uint32_t Center = std::bit_cast<std::uint32_t>(Edge);
		for (std::uint32_t Step = 0; Step <= 8; ++Step)
		{
			const float Value = std::bit_cast<float>(Center - 4 + Step);
			G.push_back(Value);
			G.push_back(-Value);
		}
	}
	// A sweep over every bit pattern, then dense sweeps of the ranges the
	// curves are used on: [-0.1, 1.1] and ST 2084's [0, 10000] nits.
	for (std::uint64_t Pattern = 0; Pattern < (std::uint64_t{1} << 32); Pattern += std::uint64_t{1} << 16)
	{
		G.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(Pattern + 0x2345u)));
	}
	for (int I = 0; I <= 24000; ++I)
	{
		G.push_back(-0.1f + static_cast<float>(I) * 0.00005f);
	}
	for (int I = 0; I <= 10000; ++I)
	{
		G.push_back(static_cast<float>(I) * 1.0f + static_cast<float>(I % 7) * 0.125f);
	}
	return G;
}

std::vector<std::uint32_t> Results(const std::vector<float>& Inputs)
{
	std::vector<std::uint32_t> R;
	R.reserve(Inputs.size() * 2 * std::size(Private::TransferCurveTable));
	for (const Private::FTransferCurvePair& Pair : Private::TransferCurveTable)
	{
		for (const Private::FTransferCurve Curve : {Pair.Encode, Pair.Decode})
		{
			for (const float Input : Inputs)
			{
				R.push_back(Bits(Curve(Input)));
			}
		}
	}
	return R;
}

// Little-endian on every platform this runs on; the file holds the words as
// they are in memory.
static_assert(std::endian::native == std::endian::little, "the results file is little-endian");

int Write(const char* Path, const std::vector<std::uint32_t>& R)
{
	std::FILE* File = std::fopen(Path, "wb");
	if (File == nullptr)
	{
		std::fprintf(stderr, "CurveBits: cannot create %s\n", Path);
		return 2;
	}
	const bool bWritten = std::fwrite(R.data(), sizeof(std::uint32_t), R.size(), File) == R.size();
	if (std::fclose(File) != 0 || !bWritten)
	{
		std::fprintf(stderr, "CurveBits: cannot write %s\n", Path);
		return 2;
	}
	std::printf("%zu results written to %s\n", R.size(), Path);
	return 0;
}

int Compare(const char* Path, const std::vector<float>& Inputs, const std::vector<std::uint32_t>& Mine)
{
	std::vector<std::uint32_t> Theirs(Mine.size() + 1);
	std::FILE* File = std::fopen(Path, "rb");
	if (File == nullptr)
	{
		std::fprintf(stderr, "CurveBits: cannot open %s\n", Path);
		return 2;
	}
	const std::size_t Read = std::fread(Theirs.data(), sizeof(std::uint32_t), Theirs.size(), File);
	std::fclose(File);
	if (Read != Mine.size())
	{
		std::fprintf(stderr, "CurveBits: %s holds %zu results, expected %zu\n", Path, Read, Mine.size());
		return 2;
	}
	std::size_t Mismatches = 0;
	for (std::size_t I = 0; I < Mine.size(); ++I)
	{
		if (Mine[I] == Theirs[I])
		{
			continue;
		}
		if (++Mismatches <= 40)
		{
			const std::size_t Curve = I / Inputs.size();
			std::printf("%s %s(%a = 0x%08x): here 0x%08x (%a), there 0x%08x (%a)\n",
			            GetEncodingName(static_cast<EEncoding>(Curve / 2)), Curve % 2 == 0 ? "Encode" : "Decode",
			            static_cast<double>(Inputs[I % Inputs.size()]),
			            std::bit_cast<std::uint32_t>(Inputs[I % Inputs.size()]), Mine[I],
			            static_cast<double>(std::bit_cast<float>(Mine[I])), Theirs[I],
			            static_cast<double>(std::bit_cast<float>(Theirs[I])));
		}
	}
	std::printf("%zu results compared (%zu inputs, %zu curves): %zu differ\n", Mine.size(), Inputs.size(),
	            Mine.size() / Inputs.size(), Mismatches);
	return Mismatches == 0 ? 0 : 1;
}
}  // namespace

int main(int Argc, char** Argv)
{
	const std::vector<float> Inputs = Grid();
	const std::vector<std::uint32_t> R = Results(Inputs);
	if (Argc == 2)
	{
		return Write(Argv[1], R);
	}
	if (Argc == 3 && std::strcmp(Argv[1], "--compare") == 0)
	{
		return Compare(Argv[2], Inputs, R);
	}
	std::fprintf(stderr, "usage: CurveBits <file> | CurveBits --compare <file>\n");
	return 2;
}
