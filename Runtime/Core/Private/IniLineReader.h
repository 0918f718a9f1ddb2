// The INI reading of the configuration cache: inih parses, and a line reader
// of ours stands between the text and inih (IniLineReader.cpp says why).
#pragma once

#include <string>

#include "ConfigFile.h"

namespace Vesk::Private
{

/// The sections and keys of an INI file's bytes (UTF-8, or UTF-16 with a
/// byte order mark), taking the bytes over as the file's text. Lines that
/// cannot be parsed are skipped; a later key replaces an earlier one of the
/// same name in the same section.
FConfigFile ParseIni(std::string Bytes);

}  // namespace Vesk::Private
