// Export macro and basic integer types of the host core library.
#pragma once

#include <cstdint>

// The library is built with hidden visibility, so only what carries this
// macro is exported. ELF shared objects (Linux) only: building and using the
// library see the same attribute.
#define VESK_CORE_API __attribute__((visibility("default")))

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
