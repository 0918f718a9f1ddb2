// Loading the largest configuration file the cache takes: 16 MiB of the
// shapes that cost the most per byte. Reports the bytes the cache holds for
// the file, as a multiple of the file's size, beside the load time.
#include <string>

#include <benchmark/benchmark.h>

#include "Config/ConfigCache.h"

namespace
{

// About 1.5 million empty sections: "[S1234567]\n".
std::string EmptySections()
{
	std::string Text;
	Text.reserve(Vesk::FConfigCacheIni::MaxFileSize);
	for (int I = 0;; ++I)
	{
		const std::string Line = "[S" + std::to_string(1000000 + I) + "]\n";
		if (Text.size() + Line.size() > Vesk::FConfigCacheIni::MaxFileSize)
		{
			return Text;
		}
		Text += Line;
	}
}

// The shortest key lines ("a=\n" and the like), all distinct, in one section.
std::string ShortKeys()
{
	std::string Text = "[S]\n";
	Text.reserve(Vesk::FConfigCacheIni::MaxFileSize);
	for (int I = 0;; ++I)
	{
		std::string Name;
		for (int N = I; N > 0 || Name.empty(); N /= 26)
		{
			Name.push_back(char('a' + N % 26));
		}
		const std::string Line = Name + "=\n";
		if (Text.size() + Line.size() > Vesk::FConfigCacheIni::MaxFileSize)
		{
			return Text;
		}
		Text += Line;
	}
}

void LoadLargest(benchmark::State& State, std::string (*Make)())
{
	const std::string Text = Make();
	std::size_t Held = 0;
	for (auto _ : State)
	{
		Vesk::FConfigCacheIni Cache;
		Cache.LoadFromText("Engine", Text);
		Held = Cache.GetHeldBytes("Engine");
		benchmark::DoNotOptimize(Held);
	}
	State.counters["FileMiB"] = double(Text.size()) / (1 << 20);
	State.counters["HeldMiB"] = double(Held) / (1 << 20);
	State.counters["HeldPerFileByte"] = double(Held) / double(Text.size());
	State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Text.size()));
}

BENCHMARK_CAPTURE(LoadLargest, EmptySections, &EmptySections)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadLargest, ShortKeys, &ShortKeys)->Unit(benchmark::kMillisecond);

}  // namespace
