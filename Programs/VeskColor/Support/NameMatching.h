// How names typed on the command line compare: without regard to case or to
// the punctuation people put in them ('-', '.', '_', spaces), so that
// "s-log3", "Rec.709" and "ACES2065-1" find their entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vesk::ColorTool
{

/// Punctuation that a name may carry or not: "S-Log3" is "SLog3".
constexpr bool IsIgnoredInNames(char Character)
{
	return Character == '-' || Character == '.' || Character == '_' || Character == ' ';
}

constexpr char LowerAscii(char Character)
{
	return Character >= 'A' && Character <= 'Z' ? static_cast<char>(Character - 'A' + 'a') : Character;
}

/// The form names are compared in: lower case, without the ignored punctuation.
inline std::string NormalizeName(std::string_view Text)
{
	std::string Normal;
	for (const char Character : Text)
	{
		if (!IsIgnoredInNames(Character))
		{
			Normal += LowerAscii(Character);
		}
	}
	return Normal;
}

/// A and B are the same name, case and the ignored punctuation aside.
constexpr bool SameName(std::string_view A, std::string_view B)
{
	std::size_t IndexA = 0, IndexB = 0;
	for (;;)
	{
		while (IndexA < A.size() && IsIgnoredInNames(A[IndexA]))
		{
			++IndexA;
		}
		while (IndexB < B.size() && IsIgnoredInNames(B[IndexB]))
		{
			++IndexB;
		}
		if (IndexA == A.size() || IndexB == B.size())
		{
			return IndexA == A.size() && IndexB == B.size();
		}
		if (LowerAscii(A[IndexA++]) != LowerAscii(B[IndexB++]))
		{
			return false;
		}
	}
}

}  // namespace Vesk::ColorTool
