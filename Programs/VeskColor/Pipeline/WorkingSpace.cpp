#include "Pipeline/WorkingSpace.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <CLI/CLI.hpp>

#include "Config/ConfigCache.h"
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
	return Color::FColorSpace::GetWorking();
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
