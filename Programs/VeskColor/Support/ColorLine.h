// One line of convert's standard input: the numbers R G B [A] in, the
// converted color out, as text or as one JSON object.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Math/LinearColor.h"
#include "Support/CodeValues.h"

namespace Vesk::ColorTool
{

/// What convert does to each color read (the chain's FColorConversion::Apply).
using FColorFunction = std::function<FLinearColor(const FLinearColor&)>;

/// Appends the color as one output line: "R G B A" in the shortest text
/// that reads back to the same floats, or {"r":..,"g":..,"b":..,"a":..};
/// with --out-bits integer codes, with --hex "#RRGGBB[AA]" or {"hex":..}.
/// Where ("line 3", or empty for the arguments) names the color when a
/// non-finite result has no code: an FToolError with ExitFailure.
void AppendColorLine(std::string& Out, const FLinearColor& Color, bool bJson, const FCodeValues& Codes,
                     const std::string& Where);

/// What one input line holds.
enum class EColorLineKind
{
	Color,    ///< R G B [A], or one #RRGGBB[AA]
	Blank,    ///< nothing but separators
	Comment,  ///< begins with '#' and is not one hex color
};

/// The reading half of ConvertColorLine: the line's kind, and for a color
/// line the color in Color. Throws ConvertColorLine's reading errors (which
/// name LineNumber) and then leaves Color as it was.
EColorLineKind ParseColorLine(std::string_view Line, long long LineNumber, const FCodeValues& Codes,
                              FLinearColor& Color);

/// What a blank or comment line gives in the output: an empty line or the
/// line itself, nothing with bJson.
void AppendPassedLine(std::string& Out, std::string_view Line, EColorLineKind Kind, bool bJson);

/// "line N", as the errors of line N name it.
std::string NameLine(long long LineNumber);

/// Converts one input line (without its '\n') into exactly one output line
/// appended to Out, or throws an FToolError naming LineNumber and leaves Out
/// as it was. The numbers are separated by spaces, tabs or commas (a '\r'
/// at the end is ignored); blank lines stay blank and lines that begin with
/// '#' are copied, so that output lines match input lines, except a line
/// that is one #RRGGBB or #RRGGBBAA, which is a color; with bJson blank and
/// comment lines give no output line, so that the output is one JSON
/// document per color. Values are read as Codes says (decimals or codes;
/// non-finite values refused unless allowed). A malformed field is quoted
/// as QuoteField does.
void ConvertColorLine(std::string_view Line, long long LineNumber, const FColorFunction& Convert, bool bJson,
                      const FCodeValues& Codes, std::string& Out);

}  // namespace Vesk::ColorTool
