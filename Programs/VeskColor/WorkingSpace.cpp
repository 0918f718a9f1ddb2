#include "WorkingSpace.h"

#include <CLI/CLI.hpp>

#include "ToolError.h"

namespace VeskColor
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
	// TODO: load the configuration first.
	(void)ConfigPath;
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

}  // namespace VeskColor
