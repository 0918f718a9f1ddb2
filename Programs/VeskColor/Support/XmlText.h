// Text inside XML (the SVG plots, the Common LUT Format).
#pragma once

#include <string>

namespace Vesk::ColorTool
{

/// Text with &, <, > and " written as entities, fit for element content and
/// double-quoted attribute values.
std::string EscapeXml(const std::string& Text);

}  // namespace Vesk::ColorTool
