// One line of convert's standard input: the numbers R G B [A] in, the
// converted color out, as text or as one JSON object.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Math/LinearColor.h"

namespace Vesk::ColorTool
{

/// A conversion of one color, for ConvertColorLine.
using FColorFunction = std::function<FLinearColor(const FLinearColor&)>;

/// What one input line holds.
enum class EColorLineKind
{
	Color,    ///< R G B [A]
	Blank,    ///< nothing but separators: written as an empty line
	Comment,  ///< begins with '#' after separators: copied as it is
};

/// Appends the color as one output line: "R G B A" in the shortest text
/// that reads back to the same floats, or {"r":..,"g":..,"b":..,"a":..}.
void AppendColorLine(std::string& Out, const FLinearColor& Color, bool bJson);

/// Reads one input line (without its '\n'): its kind, and for a color line
/// the color (alpha 1 when only R G B are given) in Color. The numbers are
/// separated by spaces, tabs or commas (a '\r' at the end is ignored). A
/// malformed line is an FToolError naming LineNumber, with a malformed field
/// quoted as QuoteField does; Color is then left as it was.
EColorLineKind ParseColorLine(std::string_view Line, long long LineNumber, FLinearColor& Color);

/// Appends the output line of an input line that ParseColorLine did not
/// read as a color: an empty line for a blank one, the line itself for a
/// comment.
void AppendPassedLine(std::string& Out, std::string_view Line, EColorLineKind Kind);

/// Converts one input line into exactly one output line appended to Out,
/// or throws as ParseColorLine does and leaves Out as it was: blank lines
/// stay blank and lines that begin with '#' are copied, so that output lines
/// match input lines.
void ConvertColorLine(std::string_view Line, long long LineNumber, const FColorFunction& Convert, bool bJson,
                      std::string& Out);

}  // namespace Vesk::ColorTool
