// The text form of a 2-D vector in the configuration cache: (X=..., Y=...).
#include <charconv>
#include <cmath>
#include <system_error>

#include "Config/ConfigCache.h"

namespace Vesk
{

namespace
{

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// A cursor over a vector's text.
struct FVectorText
{
	std::string_view Text;
	std::size_t Position = 0;

	void SkipBlanks()
	{
		while (Position < Text.size() && IsBlank(Text[Position]))
		{
			++Position;
		}
	}

	// Skips blanks, then takes Expected.
	bool Take(char Expected)
	{
		SkipBlanks();
		if (Position < Text.size() && Text[Position] == Expected)
		{
			++Position;
			return true;
		}
		return false;
	}

	// Skips blanks, then takes a finite decimal number.
	bool TakeNumber(double& Number)
	{
		SkipBlanks();
		const char* First = Text.data() + Position;
		const char* const Last = Text.data() + Text.size();
		// from_chars takes a '-' but no '+'; a sign after a '+' is no number.
		if (First != Last && *First == '+')
		{
			++First;
			if (First == Last || *First == '+' || *First == '-')
			{
				return false;
			}
		}
		double Parsed = 0.0;
		const std::from_chars_result Result = std::from_chars(First, Last, Parsed, std::chars_format::general);
		if (Result.ec != std::errc() || !std::isfinite(Parsed))
		{
			return false;
		}
		Position = std::size_t(Result.ptr - Text.data());
		Number = Parsed;
		return true;
	}

	bool AtEnd()
	{
		SkipBlanks();
		return Position == Text.size();
	}
};

}  // namespace

bool FConfigCacheIni::ParseVector2D(std::string_view Text, Math::TVector2<double>& Value)
{
	FVectorText Cursor{Text};
	double X = 0.0;
	double Y = 0.0;
	const bool bParsed = Cursor.Take('(') && Cursor.Take('X') && Cursor.Take('=') && Cursor.TakeNumber(X) &&
	                     Cursor.Take(',') && Cursor.Take('Y') && Cursor.Take('=') && Cursor.TakeNumber(Y) &&
	                     Cursor.Take(')') && Cursor.AtEnd();
	if (bParsed)
	{
		Value.X = X;
		Value.Y = Y;
	}
	return bParsed;
}

}  // namespace Vesk
