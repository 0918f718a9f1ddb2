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
	Blank,    ///< nothing but separators
	Comment,  ///< begins with '#' after separators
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

/// Appends what a blank or comment line gives: an empty line for a blank
/// one, the line itself for a comment, so that output lines match input
/// lines; with bJson nothing, so that the output is one JSON document per
/// color.
void AppendPassedLine(std::string& Out, std::string_view Line, EColorLineKind Kind, bool bJson);

/// Converts one input line into what it gives in the output, appended to
/// Out: the converted color as one line (AppendColorLine), or what
/// AppendPassedLine gives for a blank or comment line; or throws as
/// ParseColorLine does and leaves Out as it was.
void ConvertColorLine(std::string_view Line, long long LineNumber, const FColorFunction& Convert, bool bJson,
                      std::string& Out);

}  // namespace Vesk::ColorTool
