// Export macro of the ColorManagement module: the library is built with
// hidden visibility, so only what carries this macro is exported.
#pragma once

#if defined(_WIN32)
#	if defined(VESK_COLORMANAGEMENT_BUILD)
#		define VESK_COLORMANAGEMENT_API __declspec(dllexport)
#	else
#		define VESK_COLORMANAGEMENT_API __declspec(dllimport)
#	endif
#else
#	define VESK_COLORMANAGEMENT_API __attribute__((visibility("default")))
#endif
