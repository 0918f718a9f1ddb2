// The module's static initialisation. Both objects live in this one
// translation unit because their order matters and C++ only orders
// initialisation within a translation unit: the working color space first,
// then the log category. The category's destructor runs when the module is
// unloaded (or at exit), which unregisters it from the host.
#include "Module/ModuleState.h"

namespace Vesk::Color::Private
{

FColorSpace WorkingSpace(EColorSpace::SRGB);
bool bWorkingSpaceSet = false;

FLogCategoryBase LogTransferFunctions(FName(u"LogTransferFunctions", FindOrAdd), ELogVerbosity::Log,
                                      ELogVerbosity::Trace);

}  // namespace Vesk::Color::Private
