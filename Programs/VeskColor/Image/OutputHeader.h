// The header of an image conversion's output: the input's description and
// metadata, the color channels in their new pixel type, the target's
// chromaticities.
#pragma once

#include <optional>
#include <string>

#include <OpenImageIO/imageio.h>

#include "ColorSpace.h"
#include "Image/ImageConversion.h"
#include "Image/InputFile.h"

namespace Vesk::ColorTool
{

struct FOutputHeader
{
	OIIO::ImageSpec Header;
	/// Written in tiles: the input is tiled and the output format has tiles.
	bool bTiled = false;
};

/// The header Writer (created for OutPath, not opened yet) writes In's
/// conversion into Target with. R, G, B and A take PixelType, or without
/// one In's type when the format holds it, else the nearest it holds; the
/// other channels keep theirs where the format holds several types. A
/// PixelType the format cannot hold is an FToolError (exit 1)
/// "<OutPath>: <reason>".
FOutputHeader MakeOutputHeader(const std::string& OutPath, const OIIO::ImageOutput& Writer, const FInputFile& In,
                               const Vesk::Color::FColorSpace& Target, const std::optional<EImagePixelType>& PixelType);

}  // namespace Vesk::ColorTool
