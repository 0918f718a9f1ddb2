#include "Image/OutputHeader.h"

#include <algorithm>
#include <vector>

#include "Image/ImageFileError.h"

namespace Vesk::ColorTool
{

using OIIO::ImageSpec;
using OIIO::TypeDesc;

namespace
{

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
			FailImageFile(OutPath,
			              std::string("the ") + FormatName + " format cannot hold " + Type.c_str() + " pixels");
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

}  // namespace

FOutputHeader MakeOutputHeader(const std::string& OutPath, const OIIO::ImageOutput& Writer, const FInputFile& In,
                               const Color::FColorSpace& Target, const std::optional<EImagePixelType>& PixelType)
{
	const ImageSpec& InHeader = In.Header;
	const FColorChannels& Channels = In.Channels;
	const std::string FormatName = Writer.format_name();
	FOutputHeader Out;
	ImageSpec& OutHeader = Out.Header;
	OutHeader = InHeader;
	const TypeDesc OutColorType = ChooseColorType(OutPath, FormatName, In.ColorType, PixelType);
	const bool bSameCodes = OutColorType == In.ColorType && FormatName == In.Reader->format_name();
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
	if (!bOneType && Writer.supports("channelformats"))
	{
		OutHeader.channelformats = OutTypes;
	}
	Out.bTiled = InHeader.tile_width > 0 && Writer.supports("tiles");
	if (!Out.bTiled)
	{
		OutHeader.tile_width = OutHeader.tile_height = OutHeader.tile_depth = 0;
	}
	const Color::FColorSpaceChromaticities& Chromaticities = Target.GetChromaticities();
	float TargetChromaticities[8];
	for (int Index = 0; Index < 4; ++Index)
	{
		TargetChromaticities[2 * Index] = static_cast<float>(Chromaticities[Index].X);
		TargetChromaticities[2 * Index + 1] = static_cast<float>(Chromaticities[Index].Y);
	}
	OutHeader.attribute("chromaticities", TypeDesc(TypeDesc::FLOAT, 8), TargetChromaticities);
	return Out;
}

}  // namespace Vesk::ColorTool
