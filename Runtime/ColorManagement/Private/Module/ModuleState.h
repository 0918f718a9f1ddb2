// Module: what lives as long as the library is loaded (its default spaces, its version).
//
// Objects the module owns for as long as it is loaded.
#pragma once

#include "ColorSpace.h"
#include "Logging/LogCategory.h"

namespace Vesk::Color::Private
{

/// The working color space: sRGB at load.
extern FColorSpace WorkingSpace;
/// Set by SetWorking or by the one configuration read.
extern bool bWorkingSpaceSet;
/// The module's one log category, "LogTransferFunctions".
extern FLogCategoryBase LogTransferFunctions;

}  // namespace Vesk::Color::Private
