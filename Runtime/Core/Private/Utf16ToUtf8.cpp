#include "Utf16ToUtf8.h"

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

std::string ToUtf8Text(std::string_view Bytes)
{
	if (Bytes.starts_with("\xEF\xBB\xBF"))
	{
		return std::string(Bytes.substr(3));
	}
	const bool bLittle = Bytes.starts_with("\xFF\xFE");
	if (!bLittle && !Bytes.starts_with("\xFE\xFF"))
	{
		return std::string(Bytes);
	}
	std::u16string Units;
	Units.reserve(Bytes.size() / 2);
	for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2)
	{
		const char16_t First = static_cast<unsigned char>(Bytes[I]);
		const char16_t Second = static_cast<unsigned char>(Bytes[I + 1]);
		Units.push_back(bLittle ? char16_t(First | (Second << 8)) : char16_t((First << 8) | Second));
	}
	std::string Out;
	AppendUtf8(Out, Units, /*bReplaceInvalid=*/true);
	return Out;
}

}  // namespace Vesk::Private
