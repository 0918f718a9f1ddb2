// A piece of the user's input inside an error message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vesk::ColorTool
{

/// Bytes of a token that an error message shows; a longer one is cut there.
inline constexpr std::size_t MaxQuotedBytes = 80;

/// Token in single quotes, safe to print on a terminal in one line: control
/// bytes (below 0x20, and 0x7F) and bytes that are not well-formed UTF-8
/// are written as \xNN, a backslash as \\, and
/// a token longer than MaxQuotedBytes is cut after that many bytes and ends
/// in "..." after the closing quote ("'abc...'..." never passes for input).
/// A multi-byte UTF-8 character is never cut in the middle.
std::string QuoteToken(std::string_view Token);

}  // namespace Vesk::ColorTool
