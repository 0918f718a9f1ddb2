// .cube: keywords, then one "R G B" line per entry, red varying fastest.
#include <string>

#include "Lut/LutFormat.h"
#include "Support/NumberText.h"

namespace Vesk::ColorTool
{

std::string WriteCube(const FLutTable& Table, const FLutText& Text)
{
	std::string Out;
	Out.reserve((Table.Entries.size() + Table.ShaperEntries.size()) * (3 * 12) + 512);
	for (const std::string& Comment : Text.Comments)
	{
		Out += "# " + Comment + '\n';
	}
	const std::string Min = FormatFloat(Table.Domain.Min);
	const std::string Max = FormatFloat(Table.Domain.Max);
	if (Table.bShaper)
	{
		// The form with a 1D shaper before the 3D table: LUT_1D_INPUT_RANGE
		// gives the shaper's domain, the 3D table takes the shaper's [0, 1].
		// Its readers take no TITLE, so the title is a comment.
		Out += "# " + Text.Title + '\n';
		Out += "LUT_1D_SIZE " + std::to_string(Table.ShaperEntries.size()) + '\n';
		Out += "LUT_1D_INPUT_RANGE " + Min + ' ' + Max + '\n';
		Out += "LUT_3D_SIZE " + std::to_string(Table.Size) + '\n';
		Out += "LUT_3D_INPUT_RANGE 0 1\n";
		for (const float Value : Table.ShaperEntries)
		{
			AppendRgbLine(Out, FLinearColor(Value, Value, Value, 1.0f));
		}
		for (const FLinearColor& Entry : Table.Entries)
		{
			AppendRgbLine(Out, Entry);
		}
		return Out;
	}
	Out += "TITLE \"" + Text.Title + "\"\n";
	Out += (Table.b3D ? "LUT_3D_SIZE " : "LUT_1D_SIZE ") + std::to_string(Table.Size) + '\n';
	Out += "DOMAIN_MIN " + Min + ' ' + Min + ' ' + Min + '\n';
	Out += "DOMAIN_MAX " + Max + ' ' + Max + ' ' + Max + '\n';
	for (const FLinearColor& Entry : Table.Entries)
	{
		AppendRgbLine(Out, Entry);
	}
	return Out;
}

}  // namespace Vesk::ColorTool
