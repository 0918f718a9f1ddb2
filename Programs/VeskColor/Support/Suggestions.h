// "Did you mean": the names a mistyped one most likely stands for, the same
// for the names of gamuts, encodings and methods as for command words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Vesk::ColorTool
{

/// Up to a few of Candidates that Text is most likely a misspelling of
/// (closest by edit distance, case and punctuation aside, or names that
/// begin with Text), best first; empty when none is close.
std::vector<std::string> SuggestNames(std::string_view Text, const std::vector<std::string>& Candidates);

/// "; did you mean A, B?" to end an error message, the suggestions written
/// as given (a name with what it stands for, a command with the ones above
/// it); empty when there are none.
std::string FormatDidYouMean(const std::vector<std::string>& Suggestions);

}  // namespace Vesk::ColorTool
