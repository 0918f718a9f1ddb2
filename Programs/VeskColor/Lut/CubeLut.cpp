#include "Lut/CubeLut.h"

#include <vector>

#include "Support/NumberText.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

std::string MakeCubeLut(const FColorPipeline& Pipeline, int Size, const std::string& Title, const std::string& Comment)
{
	std::string Text;
	const std::size_t Points = static_cast<std::size_t>(Size) * Size * Size;
	Text.reserve(Points * (3 * 12) + 256);
	Text += "# " + Comment + '\n';
	Text += "TITLE \"" + Title + "\"\n";
	Text += "LUT_3D_SIZE " + std::to_string(Size) + '\n';
	Text += "DOMAIN_MIN 0 0 0\nDOMAIN_MAX 1 1 1\n";

	std::vector<float> Coordinates(static_cast<std::size_t>(Size));
	for (int Index = 0; Index < Size; ++Index)
	{
		Coordinates[Index] = static_cast<float>(Index) / static_cast<float>(Size - 1);
	}
	char Line[3 * (MaxNumberText + 1)];
	for (int Blue = 0; Blue < Size; ++Blue)
	{
		for (int Green = 0; Green < Size; ++Green)
		{
			for (int Red = 0; Red < Size; ++Red)
			{
				const FLinearColor Out =
				    Pipeline.Run(FLinearColor(Coordinates[Red], Coordinates[Green], Coordinates[Blue], 1.0f));
				char* End = AppendFloat(Line, Out.R);
				*End++ = ' ';
				End = AppendFloat(End, Out.G);
				*End++ = ' ';
				End = AppendFloat(End, Out.B);
				*End++ = '\n';
				Text.append(Line, End);
			}
		}
	}
	return Text;
}

}  // namespace Vesk::ColorTool
