#include "Pipeline/WorkingSpace.h"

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
