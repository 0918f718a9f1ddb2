// .cube: keywords, then one "R G B" line per entry, red varying fastest.
#include <string>

#include "Lut/LutFormat.h"
#include "Support/NumberText.h"

namespace Vesk::ColorTool
{

std::string WriteCube(const FLutTable& Table, const FLutText& Text)
{
	std::string Out;
	Out.reserve(Table.Entries.size() * (3 * 12) + 512);
	for (const std::string& Comment : Text.Comments)
	{
		Out += "# " + Comment + '\n';
	}
	Out += "TITLE \"" + Text.Title + "\"\n";
	Out += (Table.b3D ? "LUT_3D_SIZE " : "LUT_1D_SIZE ") + std::to_string(Table.Size) + '\n';
	const std::string Min = FormatFloat(Table.Domain.Min);
	const std::string Max = FormatFloat(Table.Domain.Max);
	Out += "DOMAIN_MIN " + Min + ' ' + Min + ' ' + Min + '\n';
	Out += "DOMAIN_MAX " + Max + ' ' + Max + ' ' + Max + '\n';
	for (const FLinearColor& Entry : Table.Entries)
	{
		AppendRgbLine(Out, Entry);
	}
	return Out;
}

}  // namespace Vesk::ColorTool
