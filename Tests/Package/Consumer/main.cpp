// A downstream project: builds against the installed package only.
#include <cstdio>

#include "ColorSpace.h"

int main()
{
	const Vesk::Color::FColorSpace Space(Vesk::Color::EColorSpace::Rec2020);
	const float Y = Space.GetLuminance(Vesk::FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));
	std::printf("%.9g\n", Y);
	return Y == 1.0f ? 0 : 1;
}
