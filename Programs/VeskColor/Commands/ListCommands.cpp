// spaces and encodings: what the library knows, by the names it takes.
#include <memory>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/Names.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "Support/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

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
	std::string Text;
	for (const auto& Entry : GetGamutNames())
	{
		const Color::FColorSpaceChromaticities Points = Color::FColorSpace::MakeChromaticities(Entry.Value);
		Text += Entry.Name;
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
			    .String(Entry.Description)
			    .EndObject();
		}
		Json.EndArray().EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	std::string Text;
	for (const auto& Entry : GetEncodingNames())
	{
		Text += std::string(Entry.Name) + "  " + Entry.Description + '\n';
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
