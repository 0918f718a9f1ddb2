#include "Utf16ToUtf8.h"

#include <iterator>

namespace Vesk::Private
{

bool AppendUtf8(std::string& Out, std::u16string_view Units, bool bReplaceInvalid)
{
	for (std::size_t I = 0; I < Units.size(); ++I)
	{
		char32_t Code = Units[I];
		if (Code >= 0xD800 && Code <= 0xDFFF)
		{
			const bool bPair =
			    Code <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 && Units[I + 1] <= 0xDFFF;
			if (bPair)
			{
				Code = 0x10000 + ((Code - 0xD800) << 10) + (char32_t(Units[I + 1]) - 0xDC00);
				++I;
			}
			else if (bReplaceInvalid)
			{
				Code = 0xFFFD;
			}
			else
			{
				return false;
			}
		}
		if (Code < 0x80)
		{
			Out.push_back(char(Code));
		}
		else if (Code < 0x800)
		{
			Out.push_back(char(0xC0 | (Code >> 6)));
			Out.push_back(char(0x80 | (Code & 0x3F)));
		}
		else if (Code < 0x10000)
		{
			Out.push_back(char(0xE0 | (Code >> 12)));
			Out.push_back(char(0x80 | ((Code >> 6) & 0x3F)));
			Out.push_back(char(0x80 | (Code & 0x3F)));
		}
		else
		{
			Out.push_back(char(0xF0 | (Code >> 18)));
			Out.push_back(char(0x80 | ((Code >> 12) & 0x3F)));
			Out.push_back(char(0x80 | ((Code >> 6) & 0x3F)));
			Out.push_back(char(0x80 | (Code & 0x3F)));
		}
	}
	return true;
}

std::optional<std::string> ToUtf8(const UTF16CHAR* Text)
{
	std::string Out;
	if (Text == nullptr || !AppendUtf8(Out, Text, /*bReplaceInvalid=*/false))
	{
		return std::nullopt;
	}
	return Out;
}

std::string ToUtf8Text(std::string Bytes)
{
	if (Bytes.starts_with("\xEF\xBB\xBF"))
	{
		Bytes.erase(0, 3);
		return Bytes;
	}
	const bool bLittle = Bytes.starts_with("\xFF\xFE");
	if (!bLittle && !Bytes.starts_with("\xFE\xFF"))
	{
		return Bytes;
	}
	// Converted a block at a time, so that the file's bytes, a block of
	// units and the UTF-8 text are all that is held at once. A high
	// surrogate at the end of a block waits for the next one.
	std::string Out;
	Out.reserve(Bytes.size() / 2 + Bytes.size() / 4 + 1);  // one 2-byte unit becomes at most 3 bytes
	char16_t Block[4096];
	std::size_t Count = 0;
	for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2)
	{
		const char16_t First = static_cast<unsigned char>(Bytes[I]);
		const char16_t Second = static_cast<unsigned char>(Bytes[I + 1]);
		Block[Count++] = bLittle ? char16_t(First | (Second << 8)) : char16_t((First << 8) | Second);
		if (Count == std::size(Block))
		{
			const bool bHoldLast = Block[Count - 1] >= 0xD800 && Block[Count - 1] <= 0xDBFF;
			AppendUtf8(Out, std::u16string_view(Block, Count - (bHoldLast ? 1 : 0)), /*bReplaceInvalid=*/true);
			Block[0] = Block[Count - 1];
			Count = bHoldLast ? 1 : 0;
		}
	}
	AppendUtf8(Out, std::u16string_view(Block, Count), /*bReplaceInvalid=*/true);
	return Out;
}

}  // namespace Vesk::Private
