// The configuration reader: arbitrary bytes as an engine configuration file,
// then 2-D vector reads of the four chromaticity keys and of section and key
// names taken from the input itself.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Config/ConfigCache.h"
#include "FuzzHooks.h"
#include "Math/Vector.h"

using namespace Vesk;

namespace
{
const std::string& ScratchFile()
{
	static const std::string Path = "/tmp/vesk-fuzz-config-" + std::to_string(::getpid()) + ".ini";
	return Path;
}

std::u16string Widen(const std::string& Text) { return std::u16string(Text.begin(), Text.end()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	VeskFuzz::InstallQuietHooks();

	std::FILE* File = std::fopen(ScratchFile().c_str(), "wb");
	if (File == nullptr)
	{
		return 0;
	}
	std::fwrite(Data, 1, Size, File);
	std::fclose(File);

	InitializeConfigSystem(ScratchFile());
	if (GConfig == nullptr || !GConfig->IsReadyForUse())
	{
		std::abort();  // any file, even junk, gives a ready cache
	}

	static const char16_t* const Keys[] = {u"RedChromaticityCoordinate", u"GreenChromaticityCoordinate",
	                                       u"BlueChromaticityCoordinate", u"WhiteChromaticityCoordinate"};
	for (const char16_t* Key : Keys)
	{
		Math::TVector2<double> Value = {-1.0, -1.0};
		(void)GConfig->GetVector2D(u"/Script/Engine.RendererSettings", Key, Value, GEngineIni);
	}

	// Section and key names from the input: the first two lines, as text.
	const std::string Text(reinterpret_cast<const char*>(Data), Size);
	const std::size_t FirstBreak = Text.find('\n');
	const std::string First = Text.substr(0, FirstBreak);
	const std::string Rest = FirstBreak == std::string::npos ? std::string() : Text.substr(FirstBreak + 1);
	const std::string Second = Rest.substr(0, Rest.find('\n'));
	Math::TVector2<double> Value = {0.0, 0.0};
	(void)GConfig->GetVector2D(Widen(First).c_str(), Widen(Second).c_str(), Value, GEngineIni);
	(void)GConfig->GetVector2D(Widen(Second).c_str(), Widen(First).c_str(), Value, GEngineIni);
	return 0;
}
