// .spi3d and .spi1d: the lattice formats of the OpenColorIO tools.
#include <string>

#include "Lut/LutFormat.h"
#include "Support/NumberText.h"

namespace Vesk::ColorTool
{

std::string WriteSpi3d(const FLutTable& Table, const FLutText& Text)
{
	// The first line must be the magic "SPILUT 1.0"; after the three header
	// lines a reader takes the lines of six numbers, so the comments follow
	// the header.
	std::string Out = "SPILUT 1.0\n3 3\n";
	const std::string Size = std::to_string(Table.Size);
	Out += Size + ' ' + Size + ' ' + Size + '\n';
	for (const std::string& Comment : Text.Comments)
	{
		Out += "# " + Comment + '\n';
	}
	Out.reserve(Table.Entries.size() * (3 * 12 + 12) + 64);
	// Each line carries its own indices; blue varies fastest, as the tools
	// that write the format order it.
	for (int Red = 0; Red < Table.Size; ++Red)
	{
		for (int Green = 0; Green < Table.Size; ++Green)
		{
			for (int Blue = 0; Blue < Table.Size; ++Blue)
			{
				Out += std::to_string(Red) + ' ' + std::to_string(Green) + ' ' + std::to_string(Blue) + ' ';
				AppendRgbLine(Out, Table.At(Red, Green, Blue));
			}
		}
	}
	return Out;
}

std::string WriteSpi1d(const FLutTable& Table, const FLutText& Text)
{
	std::string Out;
	for (const std::string& Comment : Text.Comments)
	{
		Out += "# " + Comment + '\n';
	}
	Out += "Version 1\n";
	Out += "From " + FormatFloat(Table.Domain.Min) + ' ' + FormatFloat(Table.Domain.Max) + '\n';
	Out += "Length " + std::to_string(Table.Size) + '\n';
	Out += "Components 3\n{\n";
	for (const FLinearColor& Entry : Table.Entries)
	{
		Out += "    ";
		AppendRgbLine(Out, Entry);
	}
	Out += "}\n";
	return Out;
}

}  // namespace Vesk::ColorTool
