#include "Support/QuotedText.h"

namespace Vesk::ColorTool
{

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
	for (std::size_t Index = 0; Index < Shown; ++Index)
	{
		const unsigned char Byte = static_cast<unsigned char>(Token[Index]);
		if (Byte < 0x20 || Byte == 0x7F)
		{
			constexpr char Hex[] = "0123456789ABCDEF";
			Quoted += "\\x";
			Quoted += Hex[Byte >> 4];
			Quoted += Hex[Byte & 0xF];
		}
		else if (Byte == '\\')
		{
			Quoted += "\\\\";
		}
		else
		{
			Quoted += static_cast<char>(Byte);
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
