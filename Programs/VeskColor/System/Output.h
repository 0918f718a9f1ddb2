// Standard output of the commands: text lines or one JSON document.
#pragma once

#include <string>
#include <string_view>

#include "Math/LinearColor.h"
#include "Math/Matrix.h"

namespace CLI
{
class App;
}

namespace Vesk::ColorTool
{

/// The four chromaticities of a color space, in their order.
inline constexpr const char* ChromaticityNames[4] = {"red", "green", "blue", "white"};

/// Adds the --json flag to a command.
void AddJsonFlag(CLI::App& Command, bool& bJson);

/// Writes Text to standard output, buffered. Every write is checked: the
/// first one that fails (a closed pipe with SIGPIPE ignored, a full disk, an
/// I/O error) throws an FToolError "cannot write standard output: <reason>"
/// with ExitFailure, and no later output is attempted.
void WriteOut(std::string_view Text);

/// Flushes standard output, with the same check as WriteOut.
void FlushOut();

/// True once a write to standard output has failed (and was reported).
bool HasOutputFailed();

/// "R G B A" with %.9g each, no newline.
std::string FormatColor(const Vesk::FLinearColor& Color);
/// Four lines of four %.17g numbers.
std::string FormatMatrix(const Vesk::Math::TMatrix<double>& Matrix);

}  // namespace Vesk::ColorTool
