// The CIE 1931 2-degree standard observer, the data behind the spectral
// locus of the chromaticity diagram.
#pragma once

#include <span>

namespace Vesk::ColorTool
{

/// One row of the colour-matching functions: wavelength in nm and the
/// tristimulus values x-bar, y-bar, z-bar of unit power at it.
struct FObserverSample
{
	double Wavelength;
	double X;
	double Y;
	double Z;
};

/// 380 nm to 780 nm in 5 nm steps (81 rows), from CIE1931StandardObserver.inc.
std::span<const FObserverSample> GetStandardObserver();

}  // namespace Vesk::ColorTool
