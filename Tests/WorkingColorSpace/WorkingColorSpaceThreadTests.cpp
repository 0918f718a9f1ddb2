// Several threads making the first GetWorking call of the process at once.
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "EngineConfig.h"

using Vesk::Color::FColorSpace;

TEST(WorkingColorSpaceThreads, RacingFirstCallsReadTheConfigurationOnce)
{
	VeskTest::FAssertionRecorder Recorder;
	VeskTest::FEngineConfig Config(VeskTest::RendererSettings(VeskTest::Rec2020Keys));

	constexpr int ThreadCount = 8;
	std::latch Start(ThreadCount);
	std::vector<const FColorSpace*> Seen(ThreadCount, nullptr);
	std::vector<int> SeenSRGB(ThreadCount, 1);  // not vector<bool>: its elements share words
	std::vector<std::thread> Threads;
	for (int I = 0; I < ThreadCount; ++I)
	{
		Threads.emplace_back(
		    [&, I]
		    {
			    Start.arrive_and_wait();
			    const FColorSpace& Working = FColorSpace::GetWorking();
			    Seen[I] = &Working;
			    // Every caller sees the space only after the read has finished.
			    SeenSRGB[I] = Working.IsSRGB();
		    });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}

	EXPECT_EQ(Vesk::GConfig->GetReadCount(), 4u);
	for (int I = 0; I < ThreadCount; ++I)
	{
		EXPECT_EQ(Seen[I], &FColorSpace::GetWorking()) << I;
		EXPECT_FALSE(SeenSRGB[I]) << I;
	}
	VeskTest::ExpectChromaticities(VeskTest::Rec2020Expected, FColorSpace::GetWorking().GetChromaticities());
	EXPECT_EQ(Recorder.Count(), 0u);
}
