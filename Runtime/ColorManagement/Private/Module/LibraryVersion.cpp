#include "ColorManagementVersion.h"

namespace Vesk::Color
{

const char* GetLibraryVersion() { return VESK_COLORMANAGEMENT_VERSION_STRING; }

}  // namespace Vesk::Color
