// How the failures of an image file read: "<file>: <reason>", one line.
#pragma once

#include <string>

namespace Vesk::ColorTool
{

/// Throws the FToolError "<Path>: <Reason>" (exit 1).
[[noreturn]] void FailImageFile(const std::string& Path, const std::string& Reason);

/// One of OpenImageIO's messages, which may hold several lines, as one
/// ("; " between them, trailing newlines and spaces dropped); "unknown
/// error" when it is empty.
std::string OneLine(std::string Text);

}  // namespace Vesk::ColorTool
