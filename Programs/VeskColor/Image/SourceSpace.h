// The color space an image converts from: the one asked for, else the one
// the file names in its chromaticities attribute, else a default.
#pragma once

#include <optional>

#include "ColorSpace.h"
#include "Image/InputFile.h"

namespace Vesk::ColorTool
{

class FProgressBar;

/// Requested when there is one; otherwise the space of In's chromaticities
/// attribute (OpenEXR), noted on Progress, and Default when it has none.
Vesk::Color::FColorSpace ChooseSourceSpace(const FInputFile& In,
                                           const std::optional<Vesk::Color::FColorSpace>& Requested,
                                           const Vesk::Color::FColorSpace& Default, FProgressBar& Progress);

}  // namespace Vesk::ColorTool
