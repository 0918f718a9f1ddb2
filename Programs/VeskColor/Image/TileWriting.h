// A strip of whole rows written as tiles, the same bytes in the file from
// one run to the next.
#pragma once

#include <cstddef>

#include <OpenImageIO/imageio.h>

namespace Vesk::ColorTool
{

/// Rows rows of whole-width pixels from row Y (native layout of Header,
/// which is tiled) written as tiles, one row of tiles after the other, so
/// that the file's order does not depend on the strip height; Rows is a
/// whole number of tile rows, or reaches the image's bottom. False, with
/// Output's error, when a write fails.
bool WriteTiles(OIIO::ImageOutput& Output, const OIIO::ImageSpec& Header, int Y, int Rows, const std::byte* Pixels);

}  // namespace Vesk::ColorTool
