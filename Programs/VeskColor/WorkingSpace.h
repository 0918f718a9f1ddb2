// The color spaces the command line names, the working color space among
// them, which comes from the engine configuration.
#pragma once

#include <string>

#include "ColorSpace.h"
#include "Names.h"

namespace CLI
{
class App;
}

namespace VeskColor
{

/// Adds --config FILE, the engine configuration that gives the working
/// color space.
void AddConfigOption(CLI::App& Command, std::string& ConfigPath);

/// The working color space through the library's own configuration path.
/// With ConfigPath, that file is loaded as the engine configuration before
/// the first FColorSpace::GetWorking(); without it, the file named by the
/// environment variable VESK_ENGINE_INI is used, and with neither the
/// working color space stays the library's default, sRGB. An unreadable
/// file is an FToolError.
const Vesk::Color::FColorSpace& GetWorkingSpace(const std::string& ConfigPath);

/// The standard gamut, or the working color space as above.
Vesk::Color::FColorSpace MakeSpace(const FSpaceName& Name, const std::string& ConfigPath);

}  // namespace VeskColor
