// Reading a configuration file from disk: once, without blocking, regular
// files only, never more than the cache's size cap.
#pragma once

#include <string>

#include "Config/ConfigCache.h"

namespace Vesk::Private
{

/// Reads the whole of the regular file at Path into Bytes. Anything else (a
/// FIFO, a device, a directory, a socket) is turned away after a stat and
/// again after the open, so it is neither read nor waited on; the open uses
/// O_NONBLOCK, so a FIFO put in place between the two checks does not block
/// either. At most FConfigCacheIni::MaxFileSize bytes are taken. Bytes is
/// left empty unless the result is Read.
FConfigReadStatus ReadConfigFile(const std::string& Path, std::string& Bytes);

}  // namespace Vesk::Private
