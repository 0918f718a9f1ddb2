// Export macro of the ColorManagement module: the library is built with
// hidden visibility, so only what carries this macro is exported. ELF shared
// objects (Linux) only: building and using the library see the same
// attribute.
#pragma once

#define VESK_COLORMANAGEMENT_API __attribute__((visibility("default")))
