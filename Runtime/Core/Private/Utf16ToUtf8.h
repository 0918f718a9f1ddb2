// UTF-16 to UTF-8: the configuration cache keeps its text as UTF-8 and takes
// section and key names as UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CoreExport.h"

namespace Vesk::Private
{

/// Appends the UTF-8 form of UTF-16 text. An unpaired surrogate becomes
/// U+FFFD when bReplaceInvalid is set; otherwise the conversion stops there
/// and returns false.
bool AppendUtf8(std::string& Out, std::u16string_view Units, bool bReplaceInvalid);

/// The UTF-8 form of NUL-terminated UTF-16 text; none for null or for text
/// with an unpaired surrogate.
std::optional<std::string> ToUtf8(const UTF16CHAR* Text);

/// A file's bytes as UTF-8 text: a UTF-8 byte order mark is dropped, a file
/// that starts with a UTF-16 byte order mark is converted (an odd last byte
/// of a truncated file is dropped, unpaired surrogates become U+FFFD).
/// Anything else is taken as it is, without a copy.
std::string ToUtf8Text(std::string Bytes);

}  // namespace Vesk::Private
