// Export macro of the ColorManagement module.
#pragma once

#if defined(VESK_COLORMANAGEMENT_BUILD)
#  define VESK_COLORMANAGEMENT_API __attribute__((visibility("default")))
#else
#  define VESK_COLORMANAGEMENT_API __attribute__((visibility("default")))
#endif
