// Output files appear whole or not at all.
#pragma once

#include <string>
#include <string_view>

namespace Vesk::ColorTool
{

/// Writes Contents to a new temporary file in Path's folder and renames it
/// over Path, so that Path never holds a partly written file; on any failure
/// the temporary file is removed and an FToolError "cannot write '<Path>':
/// <reason>" is thrown. The file gets the usual permissions (0666 less the
/// umask).
void WriteFileAtomically(const std::string& Path, std::string_view Contents);

}  // namespace Vesk::ColorTool
