/*
 * Compiles the included observer table into a constant array and hands out a read-only view of it
 * that stays valid throughout.
 */
#include "Plotting/SpectralLocus.h"

#include <iterator>

namespace Vesk::ColorTool
{

namespace
{

constexpr FObserverSample StandardObserver[] = {
#include "Plotting/CIE1931StandardObserver.inc"
};
static_assert(std::size(StandardObserver) == (780 - 380) / 5 + 1, "one row per 5 nm from 380 nm to 780 nm");

}  // namespace

std::span<const FObserverSample> GetStandardObserver() { return StandardObserver; }

}  // namespace Vesk::ColorTool
