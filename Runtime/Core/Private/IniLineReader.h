// The INI reading of the configuration cache: inih parses, and a line reader
// of ours stands between the text and inih (IniLineReader.cpp says why).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace Vesk::Private
{

using FConfigSection = std::unordered_map<std::string, std::string>;  // key -> value, UTF-8
using FConfigFile = std::unordered_map<std::string, FConfigSection>;  // section name -> keys

/// The sections and keys of an INI file's bytes (UTF-8, or UTF-16 with a
/// byte order mark). Lines that cannot be parsed are skipped; a later key
/// replaces an earlier one of the same name in the same section.
FConfigFile ParseIni(std::string_view Bytes);

}  // namespace Vesk::Private
