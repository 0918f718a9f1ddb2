#include "Image/SourceSpace.h"

#include <cstdio>
#include <string>

#include "Pipeline/Names.h"
#include "System/ProgressBar.h"

namespace Vesk::ColorTool
{

using OIIO::ImageSpec;
using OIIO::TypeDesc;

namespace
{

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

}  // namespace

Color::FColorSpace ChooseSourceSpace(const FInputFile& In, const std::optional<Color::FColorSpace>& Requested,
                                     const Color::FColorSpace& Default, FProgressBar& Progress)
{
	Color::FColorSpace Source = Default;
	if (Requested)
	{
		Source = *Requested;
	}
	else
	{
		std::string Description;
		if (const std::optional<Color::FColorSpace> FromFile = ReadChromaticities(In.Header, Description))
		{
			Source = *FromFile;
			Progress.Note(In.Path + ": source color space " + Description + ", from its chromaticities attribute");
		}
	}
	return Source;
}

}  // namespace Vesk::ColorTool
