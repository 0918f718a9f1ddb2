// Numbers as text: printed so that they read back to the same bits, and
// parsed with a message that names the argument when they are malformed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vesk::ColorTool
{

/// Longest text AppendFloat or AppendDouble writes, with room to spare.
inline constexpr int MaxNumberText = 32;

/// Writes Value as printf's "%.9g" does (nine significant digits, enough
/// for any float to read back to the same bits) at Out; returns the end.
/// Out needs MaxNumberText bytes. NaN prints "nan" (or "-nan" with the sign bit set), infinities "inf"/"-inf".
char* AppendFloat(char* Out, float Value);

/// Writes Value as printf's "%.17g" does (enough for any double to read
/// back to the same bits) at Out; returns the end. Out needs MaxNumberText bytes.
char* AppendDouble(char* Out, double Value);

std::string FormatFloat(float Value);
std::string FormatDouble(double Value);

/// Parses the whole of Text as a decimal float, rounded once to the
/// nearest float; a leading '+', "inf", "infinity" and "nan" are accepted.
/// Empty result when Text is not entirely one number.
std::optional<float> ParseFloat(std::string_view Text);

/// ParseFloat, or an FToolError "malformed number '<Text>' for <What>" that
/// quotes Text as QuoteField does.
float ParseFloatArgument(std::string_view Text, std::string_view What);

}  // namespace Vesk::ColorTool
