#include "Pipeline/WorkingSpace.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include "Config/ConfigCache.h"
#include "Support/QuotedText.h"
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

// The library takes a configuration it cannot use for none, silently, and
// keeps sRGB: at the terminal the user hears why. A file that names none
// of the keys is no mistake (the engine's default is sRGB), one that gives
// some of them, or gives them in a form that does not read, is.
void WarnAboutConfiguration(const char* VariablePath)
{
	if (VariablePath != nullptr && *VariablePath != '\0')
	{
		struct stat Info
		{
		};
		std::string Reason;
		if (::stat(VariablePath, &Info) != 0)
		{
			Reason = std::strerror(errno);
		}
		else if (S_ISDIR(Info.st_mode))
		{
			Reason = "it is a folder";
		}
		else if (!S_ISREG(Info.st_mode))
		{
			Reason = "not a regular file";
		}
		else if (::access(VariablePath, R_OK) != 0)
		{
			Reason = std::strerror(errno);
		}
		if (!Reason.empty())
		{
			Warn(std::string("VESK_ENGINE_INI names ") + QuoteToken(VariablePath) + ", which cannot be read (" +
			     Reason + "); the working color space is sRGB");
			return;
		}
	}
	if (GConfig == nullptr)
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
	if (ReadCount == 0)
	{
		std::ifstream File(GEngineIni, std::ios::binary);
		std::string Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
		if (Text.find("ChromaticityCoordinate") == std::string::npos)
		{
			return;
		}
	}
	Warn(QuoteToken(GEngineIni) + " gives " + std::to_string(ReadCount) + " of the 4 chromaticities of [" +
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
			// The library takes a missing file for an empty one; at the
			// terminal a mistyped path is an error.
			std::ifstream File(ConfigPath);
			std::error_code Error;
			if (!File || std::filesystem::is_directory(ConfigPath, Error))
			{
				const int Reason = File ? EISDIR : errno;
				throw FToolError("cannot read '" + ConfigPath + "': " + std::strerror(Reason), ExitFailure);
			}
			InitializeConfigSystem(ConfigPath);
		}
		else if (GConfig == nullptr)
		{
			// Neither --config nor VESK_ENGINE_INI (which the core library
			// loads by itself): the library's default working space, sRGB,
			// without asking a configuration that isn't there.
			Color::FColorSpace::SetWorking(Color::FColorSpace(Color::EColorSpace::SRGB));
		}
		return true;
	}();
	(void)bConfigured;
	const Color::FColorSpace& Working = Color::FColorSpace::GetWorking();
	static const bool bWarned = [&ConfigPath]
	{
		WarnAboutConfiguration(ConfigPath.empty() ? std::getenv("VESK_ENGINE_INI") : nullptr);
		return true;
	}();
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
