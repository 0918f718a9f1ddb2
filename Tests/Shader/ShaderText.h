// Reading generated shader text back: its float literals and its constant
// declarations.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace VeskTest
{

/// A float literal of the text: where it starts and its spelling, without
/// a suffix; a leading '-' belongs to it when it follows an operator,
/// parenthesis or '='.
struct FLiteral
{
	std::size_t Offset;
	std::string Spelling;
};

/// Every decimal float literal of Text outside comments (hex integers such
/// as the bit patterns 0x7fc00000u are not float literals and are left
/// out).
inline std::vector<FLiteral> FloatLiterals(std::string_view Text)
{
	auto IsWord = [](char C) { return C == '_' || std::isalnum(static_cast<unsigned char>(C)); };
	auto IsDigit = [](char C) { return C >= '0' && C <= '9'; };
	std::vector<FLiteral> Literals;
	std::size_t I = 0;
	while (I < Text.size())
	{
		if (Text.substr(I, 2) == "//")
		{
			const std::size_t LineEnd = Text.find('\n', I);
			I = LineEnd == std::string_view::npos ? Text.size() : LineEnd;
			continue;
		}
		if (!IsDigit(Text[I]) || (I > 0 && (IsWord(Text[I - 1]) || Text[I - 1] == '.')))
		{
			++I;
			continue;
		}
		const std::size_t Start = I;
		if (Text[I] == '0' && I + 1 < Text.size() && (Text[I + 1] == 'x' || Text[I + 1] == 'X'))
		{
			while (I < Text.size() && IsWord(Text[I]))
			{
				++I;
			}
			continue;
		}
		bool bFloat = false;
		while (I < Text.size() && IsDigit(Text[I]))
		{
			++I;
		}
		if (I < Text.size() && Text[I] == '.')
		{
			bFloat = true;
			++I;
			while (I < Text.size() && IsDigit(Text[I]))
			{
				++I;
			}
		}
		if (I < Text.size() && (Text[I] == 'e' || Text[I] == 'E'))
		{
			bFloat = true;
			++I;
			if (I < Text.size() && (Text[I] == '+' || Text[I] == '-'))
			{
				++I;
			}
			while (I < Text.size() && IsDigit(Text[I]))
			{
				++I;
			}
		}
		std::string Spelling(Text.substr(Start, I - Start));
		if (I < Text.size() && (Text[I] == 'f' || Text[I] == 'F'))
		{
			++I;
		}
		if (!bFloat)
		{
			continue;  // an integer: a version, an index
		}
		std::size_t Before = Start;
		if (Before > 0 && Text[Before - 1] == '-')
		{
			std::size_t Prior = Before - 1;
			while (Prior > 0 && Text[Prior - 1] == ' ')
			{
				--Prior;
			}
			if (Prior == 0 || std::string_view("(=,*+-/").find(Text[Prior - 1]) != std::string_view::npos)
			{
				Spelling = "-" + Spelling;
				Before = Start - 1;
			}
		}
		Literals.push_back({Before, Spelling});
	}
	return Literals;
}

/// The literal as a correctly rounding parser reads it, and as a compiler
/// that goes through double first does; both must give the same bits.
inline float ParseFloat(const std::string& Spelling) { return std::strtof(Spelling.c_str(), nullptr); }
inline float ParseThroughDouble(const std::string& Spelling)
{
	return static_cast<float>(std::strtod(Spelling.c_str(), nullptr));
}

/// A `const <type> Name = Literal;` declaration of the text.
struct FConstantDeclaration
{
	std::string Name;
	std::string Spelling;
};

inline std::vector<FConstantDeclaration> ConstantDeclarations(std::string_view Text)
{
	std::vector<FConstantDeclaration> Declarations;
	for (std::size_t At = Text.find("const "); At != std::string_view::npos; At = Text.find("const ", At + 1))
	{
		const std::size_t Equals = Text.find(" = ", At);
		const std::size_t End = Text.find(';', At);
		if (Equals == std::string_view::npos || End == std::string_view::npos || Equals > End)
		{
			continue;
		}
		const std::size_t NameStart = Text.rfind(' ', Equals - 1) + 1;
		std::string Spelling(Text.substr(Equals + 3, End - Equals - 3));
		if (!Spelling.empty() && (Spelling.back() == 'f' || Spelling.back() == 'F'))
		{
			Spelling.pop_back();
		}
		Declarations.push_back({std::string(Text.substr(NameStart, Equals - NameStart)), Spelling});
	}
	return Declarations;
}

}  // namespace VeskTest
