// spaces and encodings: what the library knows, by the names it takes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/Names.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "System/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

// "  <description>; also <alias>, <alias>" after a name padded to Width.
template <typename EnumType>
std::string NameColumns(const TNamedValue<EnumType>& Entry, std::size_t Width)
{
	std::string Text = Entry.Name;
	Text.append(Width - Text.size() + 2, ' ');
	Text += Entry.Description;
	const std::vector<const char*> Aliases = GetAliases(Entry.Value);
	for (std::size_t Index = 0; Index < Aliases.size(); ++Index)
	{
		Text += Index == 0 ? "; also " : ", ";
		Text += Aliases[Index];
	}
	return Text;
}

template <typename EnumType>
std::size_t LongestName(std::span<const TNamedValue<EnumType>> Table)
{
	std::size_t Longest = 0;
	for (const TNamedValue<EnumType>& Entry : Table)
	{
		Longest = std::max(Longest, std::strlen(Entry.Name));
	}
	return Longest;
}

template <typename EnumType>
void AddAliases(FJsonWriter& Json, EnumType Value)
{
	Json.Key("aliases").BeginArray();
	for (const char* Alias : GetAliases(Value))
	{
		Json.String(Alias);
	}
	Json.EndArray();
}

void ListSpaces(bool bJson)
{
	if (bJson)
	{
		FJsonWriter Json;
		Json.BeginObject().Key("spaces").BeginArray();
		for (const auto& Entry : GetGamutNames())
		{
			const Color::FColorSpaceChromaticities Points = Color::FColorSpace::MakeChromaticities(Entry.Value);
			Json.BeginObject().Key("name").String(Entry.Name).Key("description").String(Entry.Description);
			AddAliases(Json, Entry.Value);
			for (int Corner = 0; Corner < 4; ++Corner)
			{
				Json.Key(ChromaticityNames[Corner]).Chromaticity(Points[Corner]);
			}
			Json.EndObject();
		}
		Json.EndArray().EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	// One line a gamut: name, description and other names, then the four
	// chromaticities.
	std::string Text;
	const std::size_t Width = LongestName(GetGamutNames());
	for (const auto& Entry : GetGamutNames())
	{
		const Color::FColorSpaceChromaticities Points = Color::FColorSpace::MakeChromaticities(Entry.Value);
		Text += NameColumns(Entry, Width) + ' ';
		for (int Corner = 0; Corner < 4; ++Corner)
		{
			Text += std::string("  ") + ChromaticityNames[Corner] + ' ' + FormatDouble(Points[Corner].X) + ' ' +
			        FormatDouble(Points[Corner].Y);
		}
		Text += '\n';
	}
	WriteOut(Text);
}

void ListEncodings(bool bJson)
{
	if (bJson)
	{
		FJsonWriter Json;
		Json.BeginObject().Key("encodings").BeginArray();
		for (const auto& Entry : GetEncodingNames())
		{
			Json.BeginObject()
			    .Key("name")
			    .String(Entry.Name)
			    .Key("value")
			    .Integer(static_cast<int>(Entry.Value))
			    .Key("description")
			    .String(Entry.Description);
			AddAliases(Json, Entry.Value);
			Json.EndObject();
		}
		Json.EndArray().EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	std::string Text;
	const std::size_t Width = LongestName(GetEncodingNames());
	for (const auto& Entry : GetEncodingNames())
	{
		Text += NameColumns(Entry, Width) + '\n';
	}
	WriteOut(Text);
}

}  // namespace

void AddListCommands(CLI::App& Program)
{
	// Options live as long as the parser: the callback owns them with it.
	CLI::App* Spaces = Program.add_subcommand(
	    "spaces", "List the standard gamuts with the CIE 1931 xy chromaticities of red, green, blue and white");
	auto bSpacesJson = std::make_shared<bool>(false);
	AddJsonFlag(*Spaces, *bSpacesJson);
	Spaces->callback([bSpacesJson] { ListSpaces(*bSpacesJson); });

	CLI::App* Encodings = Program.add_subcommand("encodings", "List the encodings (transfer functions)");
	auto bEncodingsJson = std::make_shared<bool>(false);
	AddJsonFlag(*Encodings, *bEncodingsJson);
	Encodings->callback([bEncodingsJson] { ListEncodings(*bEncodingsJson); });
}

}  // namespace Vesk::ColorTool
