#include "Image/ImageConversion.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include <OpenImageIO/imageio.h>

#include "Image/PixelConverter.h"
#include "Pipeline/Names.h"
#include "Support/ToolError.h"
#include "System/AtomicFile.h"
#include "System/ProgressBar.h"
#include "System/WorkerPool.h"

namespace Vesk::ColorTool
{

using OIIO::ImageSpec;
using OIIO::TypeDesc;

namespace
{

// Bytes of native input pixels read at once. Large enough for the readers
// and writers to spread a strip's compression blocks over their threads
// (smaller strips measured slower on a 3840-wide plate), small enough that
// the four strip buffers (two read, two written) stay near 64 MiB.
constexpr std::size_t StripBytes = 16u << 20;
// Pixels a task of the thread pool converts: the colors of one task stay in
// the processor's second-level cache.
constexpr std::int64_t TaskPixels = 8192;
// OpenEXR gives each of its threads line buffers for reading and for
// writing: about 75 rows of the image per thread, measured on 16-row zip
// blocks (38 MiB a thread at 16384 float RGBA). Its threads are capped so
// that these stay within ExrThreadBudget; 96 rows leaves a margin.
constexpr std::size_t ExrRowsPerThread = 96;
constexpr std::size_t ExrThreadBudget = 256u << 20;

[[noreturn]] void Fail(const std::string& Path, const std::string& Reason)
{
	throw FToolError(Path + ": " + Reason, ExitFailure);
}

// OpenImageIO's messages may hold several lines; the tool reports one.
std::string OneLine(std::string Text)
{
	while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
	{
		Text.pop_back();
	}
	for (std::size_t Position = Text.find('\n'); Position != std::string::npos; Position = Text.find('\n', Position))
	{
		Text.replace(Position, 1, "; ");
	}
	return Text.empty() ? std::string("unknown error") : Text;
}

std::string DescribeChannels(const ImageSpec& Header)
{
	std::string Text = std::to_string(Header.nchannels) + (Header.nchannels == 1 ? " channel (" : " channels (");
	for (int Channel = 0; Channel < Header.nchannels; ++Channel)
	{
		Text += Channel == 0 ? "" : ", ";
		Text += std::string(Header.channel_name(Channel));
	}
	return Text + ")";
}

bool IsNamed(const std::string& Name, const char* Short, const char* Long)
{
	return OIIO::Strutil::iequals(Name, Short) || OIIO::Strutil::iequals(Name, Long);
}

FColorChannels FindColorChannels(const std::string& Path, const ImageSpec& Header)
{
	FColorChannels Channels;
	for (int Channel = 0; Channel < Header.nchannels; ++Channel)
	{
		const std::string Name(Header.channel_name(Channel));
		int* Slot = IsNamed(Name, "R", "red")     ? &Channels.Red
		            : IsNamed(Name, "G", "green") ? &Channels.Green
		            : IsNamed(Name, "B", "blue")  ? &Channels.Blue
		            : IsNamed(Name, "A", "alpha") ? &Channels.Alpha
		                                          : nullptr;
		if (Slot != nullptr && *Slot < 0)
		{
			*Slot = Channel;
		}
	}
	if (Channels.Alpha < 0 && Header.alpha_channel >= 0 && Header.alpha_channel != Channels.Red &&
	    Header.alpha_channel != Channels.Green && Header.alpha_channel != Channels.Blue)
	{
		Channels.Alpha = Header.alpha_channel;
	}
	if (Channels.Red < 0 || Channels.Green < 0 || Channels.Blue < 0)
	{
		Fail(Path, DescribeChannels(Header) + ": no R, G and B channels to convert");
	}
	return Channels;
}

TypeDesc ToTypeDesc(EImagePixelType Type)
{
	switch (Type)
	{
	case EImagePixelType::Float: return OIIO::TypeFloat;
	case EImagePixelType::Half: return OIIO::TypeHalf;
	case EImagePixelType::UInt8: return OIIO::TypeUInt8;
	case EImagePixelType::UInt16: return OIIO::TypeUInt16;
	}
	return OIIO::TypeFloat;
}

// The pixel types each common format writes. An empty list: any.
std::vector<TypeDesc> GetWritableTypes(const std::string& FormatName)
{
	if (FormatName == "openexr")
	{
		return {OIIO::TypeHalf, OIIO::TypeFloat};
	}
	if (FormatName == "png")
	{
		return {OIIO::TypeUInt8, OIIO::TypeUInt16};
	}
	if (FormatName == "jpeg")
	{
		return {OIIO::TypeUInt8};
	}
	if (FormatName == "dpx")
	{
		return {OIIO::TypeUInt8, OIIO::TypeUInt16, OIIO::TypeHalf, OIIO::TypeFloat};
	}
	return {};
}

// The output type of the color channels: the one asked for, else the
// input's when the format holds it, else the nearest the format holds
// (16-bit codes for float data in PNG, half for 8-bit codes in OpenEXR).
TypeDesc ChooseColorType(const std::string& OutPath, const std::string& FormatName, TypeDesc InputType,
                         const std::optional<EImagePixelType>& Requested)
{
	const std::vector<TypeDesc> Writable = GetWritableTypes(FormatName);
	auto CanWrite = [&](TypeDesc Type)
	{ return Writable.empty() || std::find(Writable.begin(), Writable.end(), Type) != Writable.end(); };
	if (Requested)
	{
		const TypeDesc Type = ToTypeDesc(*Requested);
		if (!CanWrite(Type))
		{
			Fail(OutPath, std::string("the ") + FormatName + " format cannot hold " + Type.c_str() + " pixels");
		}
		return Type;
	}
	const TypeDesc Input = InputType.basetype == TypeDesc::DOUBLE && !Writable.empty() ? OIIO::TypeFloat : InputType;
	if (CanWrite(Input))
	{
		return Input;
	}
	const TypeDesc Preferred[] = {IsFloatType(Input)         ? OIIO::TypeUInt16
	                              : Input == OIIO::TypeUInt8 ? OIIO::TypeHalf
	                                                         : OIIO::TypeFloat,
	                              OIIO::TypeUInt16, OIIO::TypeUInt8, OIIO::TypeFloat, OIIO::TypeHalf};
	for (const TypeDesc& Type : Preferred)
	{
		if (CanWrite(Type))
		{
			return Type;
		}
	}
	return Writable.front();
}

// The source space from OpenEXR's chromaticities attribute (red, green,
// blue, white xy as eight floats). A set within float rounding of a
// standard gamut is taken as that gamut, so that Rec2020 written by any
// program converts as Rec2020.
std::optional<Color::FColorSpace> ReadChromaticities(const ImageSpec& Header, std::string& Description)
{
	const OIIO::ParamValue* Attribute = Header.find_attribute("chromaticities", TypeDesc(TypeDesc::FLOAT, 8));
	if (Attribute == nullptr)
	{
		return std::nullopt;
	}
	const float* Stored = static_cast<const float*>(Attribute->data());
	double Values[8];
	for (int Index = 0; Index < 8; ++Index)
	{
		Values[Index] = static_cast<double>(Stored[Index]);  // exact
	}
	const Color::FColorSpace FromFile(
	    Math::TVector2<double>{Values[0], Values[1]}, Math::TVector2<double>{Values[2], Values[3]},
	    Math::TVector2<double>{Values[4], Values[5]}, Math::TVector2<double>{Values[6], Values[7]});
	for (const auto& Gamut : GetGamutNames())
	{
		const Color::FColorSpace Standard(Gamut.Value);
		if (FromFile.Equals(Standard, 1e-6))
		{
			Description = Gamut.Name;
			return Standard;
		}
	}
	char Text[256];
	std::snprintf(Text, sizeof(Text), "red %.9g %.9g, green %.9g %.9g, blue %.9g %.9g, white %.9g %.9g", Values[0],
	              Values[1], Values[2], Values[3], Values[4], Values[5], Values[6], Values[7]);
	Description = Text;
	return FromFile;
}

// The one image of the file, or a reason it is not one this command
// converts (several subimages or MIP levels, deep data, volumes).
void CheckSingleImage(const std::string& Path, OIIO::ImageInput& Input)
{
	const ImageSpec& Header = Input.spec();
	if (Header.deep)
	{
		Fail(Path, "deep images are not supported");
	}
	if (Header.depth > 1)
	{
		Fail(Path, "volume images are not supported");
	}
	if (Header.width <= 0 || Header.height <= 0 || Header.nchannels <= 0)
	{
		Fail(Path, "the image has no pixels");
	}
	const bool bMoreLevels = Input.seek_subimage(0, 1);
	const bool bMoreImages = Input.seek_subimage(1, 0);
	if (!Input.seek_subimage(0, 0))
	{
		Fail(Path, "cannot read: " + OneLine(Input.geterror()));
	}
	Input.geterror();  // the failed seeks leave messages of no interest
	if (bMoreImages)
	{
		Fail(Path, "files of several images (parts, pages) are not supported");
	}
	if (bMoreLevels)
	{
		Fail(Path, "MIP-mapped files are not supported");
	}
}

// Rows rows of whole-width pixels from row Y, as tiles, one row of tiles
// after the other (so that the file's order does not depend on the strip
// height). The tiles inside the image go in one call per row (the writer
// compresses them in parallel); one that crosses the right or bottom edge
// goes alone, from a tile-sized buffer whose pixels outside the image are
// zero: given the edge only, some writers (TIFF) pad such tiles with
// whatever their buffer held, and the file would not be the same bytes from
// one run to the next.
bool WriteTiles(OIIO::ImageOutput& Output, const ImageSpec& Header, int Y, int Rows, const std::byte* Pixels)
{
	const std::size_t PixelBytes = Header.pixel_bytes(true);
	const OIIO::stride_t RowStride = static_cast<OIIO::stride_t>(PixelBytes) * Header.width;
	const int TileWidth = Header.tile_width;
	const int TileHeight = Header.tile_height;
	const int InsideWidth = Header.width / TileWidth * TileWidth;
	std::vector<std::byte> Tile;
	for (int TileY = 0; TileY < Rows; TileY += TileHeight)
	{
		const int Height = std::min(TileHeight, Rows - TileY);
		const std::byte* const RowPixels = Pixels + TileY * RowStride;
		const bool bWholeRow = Height == TileHeight;
		if (bWholeRow && InsideWidth > 0 &&
		    !Output.write_tiles(Header.x, Header.x + InsideWidth, Y + TileY, Y + TileY + Height, Header.z, Header.z + 1,
		                        OIIO::TypeUnknown, RowPixels, static_cast<OIIO::stride_t>(PixelBytes), RowStride))
		{
			return false;
		}
		for (int TileX = bWholeRow ? InsideWidth : 0; TileX < Header.width; TileX += TileWidth)
		{
			const int Width = std::min(TileWidth, Header.width - TileX);
			Tile.assign(static_cast<std::size_t>(TileWidth) * static_cast<std::size_t>(TileHeight) * PixelBytes,
			            std::byte{0});
			for (int Row = 0; Row < Height; ++Row)
			{
				std::memcpy(Tile.data() + static_cast<std::size_t>(Row) * TileWidth * PixelBytes,
				            RowPixels + Row * RowStride + static_cast<std::size_t>(TileX) * PixelBytes,
				            static_cast<std::size_t>(Width) * PixelBytes);
			}
			if (!Output.write_tile(Header.x + TileX, Y + TileY, Header.z, OIIO::TypeUnknown, Tile.data()))
			{
				return false;
			}
		}
	}
	return true;
}

}  // namespace

void ConvertImage(const std::string& InPath, const std::string& OutPath, const FImageConversionSettings& Settings,
                  FWorkerPool& Workers, FProgressBar& Progress)
{
	struct stat Status;
	if (::stat(InPath.c_str(), &Status) != 0)
	{
		Fail(InPath, std::strerror(errno));
	}
	if (S_ISDIR(Status.st_mode))
	{
		Fail(InPath, std::strerror(EISDIR));
	}
	// The OpenEXR threads for this file, set before its reader and writer
	// size their buffers by them.
	{
		std::unique_ptr<OIIO::ImageInput> Probe = OIIO::ImageInput::open(InPath);
		const std::size_t RowBytes = Probe ? static_cast<std::size_t>(std::max(Probe->spec().width, 1)) *
		                                         std::max(Probe->spec().nchannels, 1) * sizeof(float)
		                                   : 0;
		const std::size_t Affordable =
		    RowBytes == 0 ? Settings.Threads
		                  : std::max<std::size_t>(1, ExrThreadBudget / (2 * RowBytes * ExrRowsPerThread));
		OIIO::attribute("exr_threads", static_cast<int>(std::min<std::size_t>(Settings.Threads, Affordable)));
		OIIO::geterror();  // a failure is reported by the real open below
	}
	// Colors as stored: a file of unassociated alpha (PNG, some TIFF) is not
	// multiplied by alpha on reading, and the output takes them unchanged
	// (the reader marks the header with oiio:UnassociatedAlpha, which is copied).
	ImageSpec Config;
	Config.attribute("oiio:UnassociatedAlpha", 1);
	std::unique_ptr<OIIO::ImageInput> Input = OIIO::ImageInput::open(InPath, &Config);
	if (!Input)
	{
		Fail(InPath, "cannot read: " + OneLine(OIIO::geterror()));
	}
	CheckSingleImage(InPath, *Input);
	const ImageSpec InHeader = Input->spec();
	const FColorChannels Channels = FindColorChannels(InPath, InHeader);
	const TypeDesc InColorType = InHeader.channelformat(Channels.Red);
	for (const int Channel : {Channels.Red, Channels.Green, Channels.Blue, Channels.Alpha})
	{
		if (Channel < 0)
		{
			continue;
		}
		const TypeDesc Type = InHeader.channelformat(Channel);
		if (!IsFloatType(Type) && !IsCodeType(Type))
		{
			Fail(InPath, std::string("unsupported pixel type ") + Type.c_str() + " in channel " +
			                 std::string(InHeader.channel_name(Channel)) +
			                 " (expected uint8, uint16, half, float or double)");
		}
		if (Channel != Channels.Alpha && Type != InColorType)
		{
			Fail(InPath, "R, G and B have different pixel types");
		}
	}

	Color::FColorSpace Source = Settings.DefaultSource;
	if (Settings.Source)
	{
		Source = *Settings.Source;
	}
	else
	{
		std::string Description;
		if (const std::optional<Color::FColorSpace> FromFile = ReadChromaticities(InHeader, Description))
		{
			Source = *FromFile;
			Progress.Note(InPath + ": source color space " + Description + ", from its chromaticities attribute");
		}
	}

	// Before the writer, so that a failed writer has closed its file when
	// the temporary file is removed.
	FAtomicFileTarget File(OutPath);
	std::unique_ptr<OIIO::ImageOutput> Output = OIIO::ImageOutput::create(OutPath);
	if (!Output)
	{
		Fail(OutPath, "cannot write: " + OneLine(OIIO::geterror()));
	}
	const std::string FormatName = Output->format_name();

	// The output: the input's description and metadata, the color
	// channels in their new type, the target's chromaticities.
	ImageSpec OutHeader = InHeader;
	const TypeDesc OutColorType = ChooseColorType(OutPath, FormatName, InColorType, Settings.PixelType);
	const bool bSameCodes = OutColorType == InColorType && FormatName == Input->format_name();
	if (!bSameCodes)
	{
		OutHeader.erase_attribute("oiio:BitsPerSample");
	}
	std::vector<TypeDesc> OutTypes;
	for (int Channel = 0; Channel < InHeader.nchannels; ++Channel)
	{
		const bool bColor = Channel == Channels.Red || Channel == Channels.Green || Channel == Channels.Blue ||
		                    Channel == Channels.Alpha;
		OutTypes.push_back(bColor ? OutColorType : InHeader.channelformat(Channel));
	}
	const bool bOneType =
	    std::all_of(OutTypes.begin(), OutTypes.end(), [&](TypeDesc Type) { return Type == OutColorType; });
	OutHeader.format = OutColorType;
	OutHeader.channelformats.clear();
	if (!bOneType && Output->supports("channelformats"))
	{
		OutHeader.channelformats = OutTypes;
	}
	const bool bTiled = InHeader.tile_width > 0 && Output->supports("tiles");
	if (!bTiled)
	{
		OutHeader.tile_width = OutHeader.tile_height = OutHeader.tile_depth = 0;
	}
	const Color::FColorSpaceChromaticities& Target = Settings.Target.GetChromaticities();
	float TargetChromaticities[8];
	for (int Index = 0; Index < 4; ++Index)
	{
		TargetChromaticities[2 * Index] = static_cast<float>(Target[Index].X);
		TargetChromaticities[2 * Index + 1] = static_cast<float>(Target[Index].Y);
	}
	OutHeader.attribute("chromaticities", TypeDesc(TypeDesc::FLOAT, 8), TargetChromaticities);

	const FPixelConverter Converter(InHeader, OutHeader, Channels,
	                                Color::FColorSpaceTransform(Source, Settings.Target, Settings.Adaptation),
	                                Settings.Decoding, Settings.Encoding, Settings.Levels);

	// Strips of whole rows (of whole tile rows for tiled files).
	const bool bTiledInput = InHeader.tile_width > 0;
	const int RowStep = bTiledInput ? std::max(1, InHeader.tile_height) : 1;
	const std::size_t RowBytes = Converter.GetInPixelBytes() * static_cast<std::size_t>(InHeader.width);
	const int BudgetRows = static_cast<int>(std::min<std::size_t>(StripBytes / std::max<std::size_t>(RowBytes, 1),
	                                                              static_cast<std::size_t>(InHeader.height)));
	const int AskedRows = Settings.StripRows > 0 ? Settings.StripRows : BudgetRows;
	const int StripRows = std::max(RowStep, (std::min(AskedRows, InHeader.height) + RowStep - 1) / RowStep * RowStep);
	const std::size_t StripPixels = static_cast<std::size_t>(StripRows) * static_cast<std::size_t>(InHeader.width);
	std::vector<std::byte> InStrips[2] = {std::vector<std::byte>(StripPixels * Converter.GetInPixelBytes()),
	                                      std::vector<std::byte>(StripPixels * Converter.GetInPixelBytes())};
	std::vector<std::byte> OutStrips[2] = {std::vector<std::byte>(StripPixels * Converter.GetOutPixelBytes()),
	                                       std::vector<std::byte>(StripPixels * Converter.GetOutPixelBytes())};

	if (!Output->open(File.GetTemporaryPath(), OutHeader))
	{
		Fail(OutPath, "cannot write: " + OneLine(Output->geterror()));
	}
	Progress.BeginFile(static_cast<std::uint64_t>(InHeader.width) * static_cast<std::uint64_t>(InHeader.height));
	const int X = InHeader.x;
	const int Z = InHeader.z;
	const int StripCount = (InHeader.height + StripRows - 1) / StripRows;
	auto GetRows = [&](int Strip) { return std::min(StripRows, InHeader.height - Strip * StripRows); };

	// Three stages overlap: strip k + 1 is read and strip k - 1 written
	// while strip k is converted, each strip in one of two buffers per side.
	// A reader and a writer are only ever used by one thread at a time.
	auto Read = [&](int Strip, std::byte* Pixels)
	{
		const int Y = InHeader.y + Strip * StripRows;
		const int Rows = GetRows(Strip);
		const bool bRead =
		    bTiledInput ? Input->read_tiles(0, 0, X, X + InHeader.width, Y, Y + Rows, Z, Z + 1, 0, InHeader.nchannels,
		                                    OIIO::TypeUnknown, Pixels)
		                : Input->read_scanlines(0, 0, Y, Y + Rows, Z, 0, InHeader.nchannels, OIIO::TypeUnknown, Pixels);
		if (!bRead)
		{
			Fail(InPath, "cannot read the pixels: " + OneLine(Input->geterror()));
		}
	};
	auto Write = [&](int Strip, const std::byte* Pixels)
	{
		const int Y = InHeader.y + Strip * StripRows;
		const int Rows = GetRows(Strip);
		const bool bWritten = bTiled ? WriteTiles(*Output, OutHeader, Y, Rows, Pixels)
		                             : Output->write_scanlines(Y, Y + Rows, Z, OIIO::TypeUnknown, Pixels);
		if (!bWritten)
		{
			Fail(OutPath, "cannot write: " + OneLine(Output->geterror()));
		}
	};
	{
		// Declared after everything the stages use: leaving the block (an
		// exception included) waits for both.
		std::future<void> Reading = std::async(std::launch::async, Read, 0, InStrips[0].data());
		std::future<void> Writing;
		for (int Strip = 0; Strip < StripCount; ++Strip)
		{
			Reading.get();
			std::byte* const InPixels = InStrips[Strip % 2].data();
			std::byte* const OutPixels = OutStrips[Strip % 2].data();
			if (Strip + 1 < StripCount)
			{
				Reading = std::async(std::launch::async, Read, Strip + 1, InStrips[(Strip + 1) % 2].data());
			}
			const std::int64_t Pixels = static_cast<std::int64_t>(GetRows(Strip)) * InHeader.width;
			Workers.Run(Pixels, TaskPixels,
			            [&](std::int64_t Begin, std::int64_t End)
			            {
				            Converter.Convert(InPixels + Begin * Converter.GetInPixelBytes(),
				                              OutPixels + Begin * Converter.GetOutPixelBytes(), End - Begin);
			            });
			if (Writing.valid())
			{
				Writing.get();
				Progress.AddPixels(static_cast<std::uint64_t>(StripRows) * static_cast<std::uint64_t>(InHeader.width));
			}
			Writing = std::async(std::launch::async, Write, Strip, OutPixels);
		}
		Writing.get();
		Progress.AddPixels(static_cast<std::uint64_t>(GetRows(StripCount - 1)) *
		                   static_cast<std::uint64_t>(InHeader.width));
	}
	if (!Output->close())
	{
		Fail(OutPath, "cannot write: " + OneLine(Output->geterror()));
	}
	Input->close();
	File.Commit();
	Progress.EndFile();
}

}  // namespace Vesk::ColorTool
