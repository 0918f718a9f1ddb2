#include "Pipeline/WorkingSpace.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include <CLI/CLI.hpp>

#include "Config/ConfigCache.h"
#include "Logging/LogOutput.h"
#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

void AddConfigOption(CLI::App& Command, std::string& ConfigPath)
{
	Command.add_option("--config", ConfigPath,
	                   "engine configuration file that gives the working color space (default: the file named by "
	                   "VESK_ENGINE_INI; with neither, sRGB)");
}

namespace
{

void Warn(const std::string& Message) { std::fprintf(stderr, "vesk-color: warning: %s\n", Message.c_str()); }

// The library takes a configuration whose keys it cannot use for none,
// silently, and keeps sRGB: at the terminal the user hears why. A file that
// names none of the keys is no mistake (the engine's default is sRGB), one
// that gives some of them, or gives them in a form that does not read, is.
// (A file that could not be read at all is the library's own warning.)
void WarnAboutConfiguration()
{
	// Only a file that was read has keys to speak of.
	if (GConfig == nullptr || !GetConfigSystemStatus())
	{
		return;
	}
	const char16_t* const Section = u"/Script/Engine.RendererSettings";
	const char16_t* const Keys[4] = {u"RedChromaticityCoordinate", u"GreenChromaticityCoordinate",
	                                 u"BlueChromaticityCoordinate", u"WhiteChromaticityCoordinate"};
	const char* const KeyNames[4] = {"RedChromaticityCoordinate", "GreenChromaticityCoordinate",
	                                 "BlueChromaticityCoordinate", "WhiteChromaticityCoordinate"};
	std::string Unread;
	int ReadCount = 0;
	for (int Index = 0; Index < 4; ++Index)
	{
		Math::TVector2<double> Value;
		if (GConfig->GetVector2D(Section, Keys[Index], Value, GEngineIni))
		{
			++ReadCount;
		}
		else
		{
			Unread += (Unread.empty() ? "" : ", ") + std::string(KeyNames[Index]);
		}
	}
	if (ReadCount == 4)
	{
		return;
	}
	// None read: a mistake only if the file names the keys at all.
	struct stat Info
	{
	};
	if (ReadCount == 0)
	{
		// It was a regular file when the library read it; a look at its text
		// must not wait on anything else put there since.
		if (::stat(GEngineIni.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode))
		{
			return;
		}
		std::ifstream File(GEngineIni, std::ios::binary);
		std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
		if (Text.find("ChromaticityCoordinate") == std::string::npos)
		{
			return;
		}
	}
	Warn(QuoteField(GEngineIni) + " gives " + std::to_string(ReadCount) + " of the 4 chromaticities of [" +
	     "/Script/Engine.RendererSettings]; missing or not of the form (X=<number>,Y=<number>): " + Unread +
	     "; the working color space is sRGB");
}

}  // namespace

const Color::FColorSpace& GetWorkingSpace(const std::string& ConfigPath)
{
	// The configuration must be in place before the first GetWorking of the
	// process, which reads it once.
	static const bool bConfigured = [&ConfigPath]
	{
		if (!ConfigPath.empty())
		{
			// The library opens the file, once and without blocking; a file
			// it could not read is an error here, reported once: its own
			// warning line is held back for the call.
			const FLogSink Previous = SetLogSink([](const FLogLine&) {});
			const FConfigReadStatus Status = InitializeConfigSystem(ConfigPath);
			SetLogSink(Previous);
			if (!Status)
			{
				throw FToolError("configuration file " + QuoteField(ConfigPath) + " not read (" + Status.Describe() +
				                     ")",
				                 ExitFailure);
			}
		}
		else if (!InitializeConfigSystemFromEnvironment())
		{
			// Neither --config nor VESK_ENGINE_INI: the library's default
			// working space, sRGB, without asking a configuration that
			// isn't there. (A file named by VESK_ENGINE_INI that cannot be
			// read is the library's warning, one line through the log.)
			Color::FColorSpace::SetWorking(Color::FColorSpace(Color::EColorSpace::SRGB));
		}
		return true;
	}();
	(void)bConfigured;
	const Color::FColorSpace& Working = Color::FColorSpace::GetWorking();
	static const bool bWarned = (WarnAboutConfiguration(), true);
	(void)bWarned;
	return Working;
}

Color::FColorSpace MakeSpace(const FSpaceName& Name, const std::string& ConfigPath)
{
	if (Name.bWorking)
	{
		return GetWorkingSpace(ConfigPath);
	}
	return Color::FColorSpace(Name.Gamut);
}

}  // namespace Vesk::ColorTool
