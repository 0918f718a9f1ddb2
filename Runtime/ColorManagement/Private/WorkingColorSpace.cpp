#include "ColorSpace.h"
#include "ModuleState.h"

namespace Vesk::Color
{

// Placeholder until the configuration read lands: the working space is the
// sRGB built at load, replaced only by SetWorking.
const FColorSpace& FColorSpace::GetWorking()
{
	return Private::WorkingSpace;
}

void FColorSpace::SetWorking(FColorSpace ColorSpace)
{
	Private::WorkingSpace = ColorSpace;
	Private::bWorkingSpaceSet = true;
}

}  // namespace Vesk::Color
