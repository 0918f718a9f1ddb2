// The color spaces the command line names, the working color space among
// them, which comes from the engine configuration.
#pragma once

#include <string>

#include "ColorSpace.h"
#include "Pipeline/Names.h"

namespace CLI
{
class App;
}

namespace Vesk::ColorTool
{

/// Adds --config FILE, the engine configuration that gives the working
/// color space.
void AddConfigOption(CLI::App& Command, std::string& ConfigPath);

/// The working color space through the library's own configuration path.
/// With ConfigPath, that file is loaded as the engine configuration
/// (InitializeConfigSystem) before the first FColorSpace::GetWorking();
/// without it, the file that the environment variable VESK_ENGINE_INI names
/// is used (read now, through InitializeConfigSystemFromEnvironment), and
/// with neither the working color space is the library's default, sRGB. The
/// first call decides for the whole process. A ConfigPath the library could
/// not read is an FToolError (ExitFailure); a VESK_ENGINE_INI file it could
/// not read is its one warning line, through the log.
const Vesk::Color::FColorSpace& GetWorkingSpace(const std::string& ConfigPath);

/// The standard gamut, or the working color space as above.
Vesk::Color::FColorSpace MakeSpace(const FSpaceName& Name, const std::string& ConfigPath);

}  // namespace Vesk::ColorTool
