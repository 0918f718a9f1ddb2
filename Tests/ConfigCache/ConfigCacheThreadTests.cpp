// The cache may be loaded and read from several threads at once.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Config/ConfigCache.h"

TEST(ConfigCacheThreads, LoadsAndLookupsMayOverlap)
{
	Vesk::FConfigCacheIni Cache;
	Cache.LoadFromText("Engine", "[S]\nK=(X=1,Y=2)\n");
	constexpr int Readers = 4;
	constexpr int Rounds = 200;
	std::atomic<int> Found{0};
	std::vector<std::thread> Threads;
	for (int I = 0; I < Readers; ++I)
	{
		Threads.emplace_back(
		    [&]
		    {
			    for (int Round = 0; Round < Rounds; ++Round)
			    {
				    Vesk::Math::TVector2<double> Value{};
				    if (Cache.GetVector2D(u"S", u"K", Value, "Engine") && Value.X == 1.0 && Value.Y == 2.0)
				    {
					    Found.fetch_add(1, std::memory_order_relaxed);
				    }
			    }
		    });
	}
	Threads.emplace_back(
	    [&]
	    {
		    for (int Round = 0; Round < Rounds; ++Round)
		    {
			    Cache.LoadFromText("Engine", "[S]\nK=(X=1,Y=2)\n");
			    Cache.LoadFromText("Other", "[S]\nK=(X=3,Y=4)\n");
		    }
	    });
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	EXPECT_EQ(Found.load(), Readers * Rounds);
	EXPECT_EQ(Cache.GetReadCount(), std::uint64_t(Readers) * Rounds);
}
