// Prints the RGB-to-XYZ and XYZ-to-RGB matrices of sRGB and Rec2020.
#include <cstdio>

#include "ColorSpace.h"

using namespace Vesk;

static void PrintMatrix(const char* Title, const Math::TMatrix<double>& M)
{
	std::printf("%s\n", Title);
	for (const auto& Row : M.M)
	{
		std::printf("  %.17g %.17g %.17g %.17g\n", Row[0], Row[1], Row[2], Row[3]);
	}
}

int main()
{
	const Color::EColorSpace Spaces[] = {Color::EColorSpace::SRGB, Color::EColorSpace::Rec2020};
	const char* Names[] = {"SRGB", "Rec2020"};
	for (int Index = 0; Index < 2; ++Index)
	{
		const Color::FColorSpace Space(Spaces[Index]);
		std::printf("%s (IsSRGB %s)\n", Names[Index], Space.IsSRGB() ? "true" : "false");
		PrintMatrix("RgbToXYZ", Space.GetRgbToXYZ());
		PrintMatrix("XYZToRgb", Space.GetXYZToRgb());
	}
	return 0;
}
