// Export macro and basic integer types of the host core library.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#	define VESK_CORE_EXPORT_ATTR __declspec(dllexport)
#	define VESK_CORE_IMPORT_ATTR __declspec(dllimport)
#else
#	define VESK_CORE_EXPORT_ATTR __attribute__((visibility("default")))
#	define VESK_CORE_IMPORT_ATTR __attribute__((visibility("default")))
#endif

#if defined(VESK_CORE_BUILD)
#	define VESK_CORE_API VESK_CORE_EXPORT_ATTR
#else
#	define VESK_CORE_API VESK_CORE_IMPORT_ATTR
#endif

namespace Vesk
{
using int32 = std::int32_t;
using uint8 = std::uint8_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using UTF16CHAR = char16_t;  // the host's text unit: names and messages are UTF-16
}  // namespace Vesk

// Return address of the current call, handed to assertion reports.
#define VESK_RETURN_ADDRESS() __builtin_return_address(0)
