// Scene-linear sRGB colors carried into Rec2020 and encoded for a PQ
// (ST 2084) display: the calls a renderer makes once per frame or per image.
#include <cstdio>
#include <vector>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "TransferFunctions.h"

int main()
{
	using namespace Vesk;

	// The two spaces and the transform between them: one 4x4 matrix, built
	// once and then applied as often as needed.
	const Color::FColorSpace Source(Color::EColorSpace::SRGB);
	const Color::FColorSpace Target(Color::EColorSpace::Rec2020);
	const Color::FColorSpaceTransform ToTarget(Source, Target, Color::EChromaticAdaptationMethod::Bradford);

	// PQ's linear side is absolute luminance (10000 nits encodes to 1), so
	// with 1.0 standing for 100 nits the colors are given times 100.
	std::vector<FLinearColor> Colors = {
	    {50.0f, 25.0f, 12.5f, 1.0f}, {100.0f, 100.0f, 100.0f, 1.0f}, {18.0f, 18.0f, 18.0f, 0.5f}};

	// A whole span per call, in place: the same bits as one color at a time.
	ToTarget.Apply(Colors, Colors);
	Color::Encode(Color::EEncoding::ST2084, Colors, Colors);

	for (const FLinearColor& Color : Colors)
	{
		std::printf("%.9g %.9g %.9g %.9g\n", double(Color.R), double(Color.G), double(Color.B), double(Color.A));
	}
	return 0;
}
