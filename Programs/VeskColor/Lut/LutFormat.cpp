#include "Lut/LutFormat.h"

#include <algorithm>

#include "Support/NumberText.h"
#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

namespace
{

constexpr const char* FormatNames[] = {"cube", "spi3d", "spi1d", "clf"};

std::string Lowered(std::string_view Text)
{
	std::string Lower(Text);
	std::transform(Lower.begin(), Lower.end(), Lower.begin(),
	               [](char Character)
	               { return Character >= 'A' && Character <= 'Z' ? Character - 'A' + 'a' : Character; });
	return Lower;
}

int FindFormat(std::string_view Name)
{
	const std::string Lower = Lowered(Name);
	for (int Index = 0; Index < 4; ++Index)
	{
		if (Lower == FormatNames[Index])
		{
			return Index;
		}
	}
	return -1;
}

}  // namespace

const char* GetName(ELutFormat Format) { return FormatNames[static_cast<int>(Format)]; }

std::string ListLutFormats() { return "cube, spi3d, spi1d, clf"; }

ELutFormat ChooseLutFormat(std::string_view FormatName, std::string_view Path)
{
	int FromName = -1;
	if (!FormatName.empty())
	{
		FromName = FindFormat(FormatName);
		if (FromName < 0)
		{
			throw FToolError("unknown LUT format " + QuoteField(FormatName) + " for --format (" + ListLutFormats() +
			                 ")");
		}
	}
	if (Path == "-")
	{
		return static_cast<ELutFormat>(FromName < 0 ? 0 : FromName);
	}
	const std::size_t Slash = Path.rfind('/');
	const std::string_view Base = Slash == std::string_view::npos ? Path : Path.substr(Slash + 1);
	const std::size_t Dot = Base.rfind('.');
	// A name without an extension (or a hidden file's leading dot alone)
	// takes the format --format names, else .cube.
	if (Dot == std::string_view::npos || Dot == 0)
	{
		return static_cast<ELutFormat>(FromName < 0 ? 0 : FromName);
	}
	const int FromExtension = FindFormat(Base.substr(Dot + 1));
	if (FromName >= 0)
	{
		if (FromExtension >= 0 && FromExtension != FromName)
		{
			throw FToolError("--format " + std::string(FormatNames[FromName]) + " does not match the extension of '" +
			                 std::string(Base.substr(0, 80)) + "'");
		}
		return static_cast<ELutFormat>(FromName);
	}
	if (FromExtension < 0)
	{
		throw FToolError("cannot tell the LUT format of '" + std::string(Base.substr(0, 80)) +
		                 "': give --format or an extension (" + ListLutFormats() + ")");
	}
	return static_cast<ELutFormat>(FromExtension);
}

void AppendRgbLine(std::string& Out, const Vesk::FLinearColor& Color)
{
	char Line[3 * (MaxNumberText + 1)];
	char* End = AppendFloat(Line, Color.R);
	*End++ = ' ';
	End = AppendFloat(End, Color.G);
	*End++ = ' ';
	End = AppendFloat(End, Color.B);
	*End++ = '\n';
	Out.append(Line, End);
}

}  // namespace Vesk::ColorTool
