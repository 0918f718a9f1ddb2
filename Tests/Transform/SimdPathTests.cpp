// Choosing the instruction-set path: what the processor offers, what
// VESK_COLOR_SIMD asks for on first use, and what SetSimdPath allows.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ColorSpaceTransform.h"
#include "SimdPath.h"
#include "SimdPaths.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::ESimdPath;

namespace
{
unsigned Value(ESimdPath Path) { return static_cast<unsigned>(Path); }

ESimdPath Lower(ESimdPath A, ESimdPath B) { return Value(A) < Value(B) ? A : B; }

// What the operating system reports for this processor: the flags of
// /proc/cpuinfo list only features it has enabled (AVX-512 state saved).
std::optional<ESimdPath> ProcessorPath()
{
#if defined(__x86_64__) || defined(__i386__)
	std::ifstream CpuInfo("/proc/cpuinfo");
	std::string Line;
	while (std::getline(CpuInfo, Line))
	{
		if (Line.rfind("flags", 0) != 0)
			continue;
		std::istringstream Words(Line.substr(Line.find(':') + 1));
		std::set<std::string> Flags{std::istream_iterator<std::string>(Words), {}};
		if (Flags.count("avx512f") && Flags.count("avx512vl"))
			return ESimdPath::AVX512;
		if (Flags.count("avx2"))
			return ESimdPath::AVX2;
		if (Flags.count("sse2"))
			return ESimdPath::SSE2;
		return ESimdPath::Scalar;
	}
	return std::nullopt;  // no /proc here
#else
	return ESimdPath::Scalar;
#endif
}

// The path the variable of this process names, before capping; none when it
// is unset or names no path.
std::optional<ESimdPath> RequestedByEnvironment()
{
	const char* Text = std::getenv("VESK_COLOR_SIMD");
	if (Text == nullptr)
		return std::nullopt;
	for (const ESimdPath Path : VeskTest::AllSimdPaths)
	{
		if (strcasecmp(Text, Color::GetSimdPathName(Path)) == 0)
			return Path;
	}
	return std::nullopt;
}
}  // namespace

TEST(SimdPath, SupportedPathIsWhatTheProcessorReports)
{
	const std::optional<ESimdPath> Reported = ProcessorPath();
	if (!Reported)
		GTEST_SKIP() << "no /proc/cpuinfo";
	EXPECT_EQ(Value(*Reported), Value(Color::GetSupportedSimdPath()));
}

TEST(SimdPath, EveryPathIsAValueTheTestsRunUnder)
{
	// The values of VESK_COLOR_SIMD that CTest runs this executable under,
	// from Tests/Transform/CMakeLists.txt.
	std::istringstream Words(VESK_TEST_SIMD_VALUES);
	const std::set<std::string> Values{std::istream_iterator<std::string>(Words), {}};
	for (const ESimdPath Path : VeskTest::AllSimdPaths)
		EXPECT_EQ(1u, Values.count(Color::GetSimdPathName(Path))) << VeskTest::SimdPathText(Path);
}

TEST(SimdPath, FirstChoiceFollowsTheEnvironmentCappedAtTheProcessor)
{
	// Run by CTest once per value of VESK_COLOR_SIMD (and once without it).
	const std::optional<ESimdPath> Requested = RequestedByEnvironment();
	const ESimdPath Expected =
	    Requested ? Lower(*Requested, Color::GetSupportedSimdPath()) : Color::GetFastestSimdPath();
	EXPECT_EQ(Value(Expected), Value(Color::GetSimdPath()));
}

TEST(SimdPath, FastestIsASupportedPathChosenOnce)
{
	const ESimdPath Fastest = Color::GetFastestSimdPath();
	EXPECT_LE(Value(Fastest), Value(Color::GetSupportedSimdPath()));
	// Forcing another path changes neither the measured choice nor a result.
	for (unsigned Path = 0; Path <= Value(Color::GetSupportedSimdPath()); ++Path)
	{
		Color::SetSimdPath(static_cast<ESimdPath>(Path));
		EXPECT_EQ(Value(Fastest), Value(Color::GetFastestSimdPath()));
	}
}

TEST(SimdPath, EveryForcedPathGivesTheBitsOfTheDefaultChoice)
{
	Math::TMatrix<double> M;
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			M.M[I][J] = 0.3 * (I + 1) - 0.17 * J + 1e-9 * (I * 4 + J);
	const Color::FColorSpaceTransform Transform(M);
	std::vector<FLinearColor> In(1031);
	for (std::size_t I = 0; I < In.size(); ++I)
		In[I] = FLinearColor(0.001f * I - 0.3f, 1.0f / (1.0f + I), 3.0f - 0.01f * I, 0.5f + 1e-4f * I);
	std::vector<FLinearColor> Default(In.size());
	Transform.Apply(In, Default);  // on the first choice of this process
	for (unsigned Path = 0; Path <= Value(Color::GetSupportedSimdPath()); ++Path)
	{
		ASSERT_EQ(Path, Value(Color::SetSimdPath(static_cast<ESimdPath>(Path))));
		std::vector<FLinearColor> Out(In.size());
		Transform.Apply(In, Out);
		EXPECT_EQ(0, std::memcmp(Default.data(), Out.data(), In.size() * sizeof(FLinearColor))) << "path " << Path;
	}
}

TEST(SimdPath, SetIsCappedAtTheProcessor)
{
	const ESimdPath Supported = Color::GetSupportedSimdPath();
	// Every path, Max (no path) and the largest value.
	std::vector<unsigned> Values;
	for (unsigned Requested = 0; Requested <= VeskTest::SimdPathCount; ++Requested)
		Values.push_back(Requested);
	Values.push_back(255);
	for (const unsigned Requested : Values)
	{
		const ESimdPath Expected = Requested <= Value(Supported) ? static_cast<ESimdPath>(Requested) : Supported;
		EXPECT_EQ(Value(Expected), Value(Color::SetSimdPath(static_cast<ESimdPath>(Requested)))) << Requested;
		EXPECT_EQ(Value(Expected), Value(Color::GetSimdPath())) << Requested;
	}
}

TEST(SimdPath, FirstUseFromManyThreadsAgrees)
{
	const Color::FColorSpaceTransform Transform(Math::TMatrix<double>::Identity);
	const std::vector<FLinearColor> In(33, FLinearColor(0.25f, -2.0f, 1e-40f, 0.5f));
	constexpr int ThreadCount = 8;
	std::vector<std::vector<FLinearColor>> Out(ThreadCount, std::vector<FLinearColor>(In.size()));
	std::vector<ESimdPath> Seen(ThreadCount);
	std::vector<std::thread> Threads;
	for (int T = 0; T < ThreadCount; ++T)
	{
		Threads.emplace_back(
		    [&, T]
		    {
			    Transform.Apply(In, Out[T]);
			    Seen[T] = Color::GetSimdPath();
		    });
	}
	for (std::thread& Thread : Threads)
		Thread.join();
	for (int T = 0; T < ThreadCount; ++T)
	{
		EXPECT_EQ(Value(Seen[0]), Value(Seen[T]));
		for (std::size_t I = 0; I < In.size(); ++I)
			EXPECT_FLOAT_BITS(Transform.Apply(In[I]).B, Out[T][I].B);
	}
}

TEST(SimdPath, SwitchingWhileOtherThreadsApplyKeepsEveryResult)
{
	Math::TMatrix<double> M;
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			M.M[I][J] = 0.25 * (I + 1) - 0.125 * J;
	const Color::FColorSpaceTransform Transform(M);
	std::vector<FLinearColor> In(301);
	for (std::size_t I = 0; I < In.size(); ++I)
		In[I] = FLinearColor(0.001f * I, -0.5f, 3.0f - 0.01f * I, 1.0f);
	std::vector<FLinearColor> Expected(In.size());
	for (std::size_t I = 0; I < In.size(); ++I)
		Expected[I] = Transform.Apply(In[I]);

	std::atomic<bool> bStop{false};
	std::thread Switcher(
	    [&]
	    {
		    for (unsigned Round = 0; !bStop.load(); ++Round)
			    Color::SetSimdPath(static_cast<ESimdPath>(Round % VeskTest::SimdPathCount));
	    });
	std::vector<std::thread> Workers;
	std::vector<int> Mismatches(4, 0);
	for (int T = 0; T < 4; ++T)
	{
		Workers.emplace_back(
		    [&, T]
		    {
			    std::vector<FLinearColor> Out(In.size());
			    for (int Round = 0; Round < 200; ++Round)
			    {
				    Transform.Apply(In, Out);
				    for (std::size_t I = 0; I < In.size(); ++I)
					    Mismatches[T] += std::memcmp(&Expected[I], &Out[I], sizeof(FLinearColor)) != 0;
			    }
		    });
	}
	for (std::thread& Worker : Workers)
		Worker.join();
	bStop.store(true);
	Switcher.join();
	for (int T = 0; T < 4; ++T)
		EXPECT_EQ(0, Mismatches[T]) << "thread " << T;
}
