#include "Support/QuotedText.h"

namespace Vesk::ColorTool
{

namespace
{

// Length of the well-formed UTF-8 character at Text[Index], or 0 when the
// bytes there are not one (a stray continuation byte, an overlong or cut
// sequence, a surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view Text, std::size_t Index)
{
	const unsigned char Lead = static_cast<unsigned char>(Text[Index]);
	std::size_t Length = 0;
	unsigned char Low = 0x80, High = 0xBF;  // range of the second byte
	if (Lead >= 0xC2 && Lead <= 0xDF)
	{
		Length = 2;
	}
	else if (Lead >= 0xE0 && Lead <= 0xEF)
	{
		Length = 3;
		Low = Lead == 0xE0 ? 0xA0 : 0x80;
		High = Lead == 0xED ? 0x9F : 0xBF;
	}
	else if (Lead >= 0xF0 && Lead <= 0xF4)
	{
		Length = 4;
		Low = Lead == 0xF0 ? 0x90 : 0x80;
		High = Lead == 0xF4 ? 0x8F : 0xBF;
	}
	if (Length == 0 || Index + Length > Text.size())
	{
		return 0;
	}
	for (std::size_t Next = 1; Next < Length; ++Next)
	{
		const unsigned char Byte = static_cast<unsigned char>(Text[Index + Next]);
		if (Next == 1 ? (Byte < Low || Byte > High) : (Byte & 0xC0) != 0x80)
		{
			return 0;
		}
	}
	return Length;
}

void AppendEscaped(std::string& Out, unsigned char Byte)
{
	constexpr char Hex[] = "0123456789ABCDEF";
	Out += "\\x";
	Out += Hex[Byte >> 4];
	Out += Hex[Byte & 0xF];
}

}  // namespace

std::string QuoteToken(std::string_view Token)
{
	std::size_t Shown = Token.size();
	if (Shown > MaxQuotedBytes)
	{
		Shown = MaxQuotedBytes;
		// Back up over continuation bytes (10xxxxxx) to the start of the
		// character that would be cut.
		while (Shown > 0 && (static_cast<unsigned char>(Token[Shown]) & 0xC0) == 0x80)
		{
			--Shown;
		}
	}
	std::string Quoted = "'";
	for (std::size_t Index = 0; Index < Shown;)
	{
		const unsigned char Byte = static_cast<unsigned char>(Token[Index]);
		if (Byte < 0x20 || Byte == 0x7F)
		{
			AppendEscaped(Quoted, Byte);
			++Index;
		}
		else if (Byte == '\\')
		{
			Quoted += "\\\\";
			++Index;
		}
		else if (Byte < 0x80)
		{
			Quoted += static_cast<char>(Byte);
			++Index;
		}
		else if (const std::size_t Length = Utf8Length(Token.substr(0, Shown), Index); Length != 0)
		{
			Quoted.append(Token.substr(Index, Length));
			Index += Length;
		}
		else
		{
			AppendEscaped(Quoted, Byte);
			++Index;
		}
	}
	Quoted += '\'';
	if (Shown < Token.size())
	{
		Quoted += "...";
	}
	return Quoted;
}

}  // namespace Vesk::ColorTool
