// Standard output lives in System/Output.h, with the rest of what only the
// tool uses; this name is kept for the sources that still include it.
#pragma once

#include "System/Output.h"
