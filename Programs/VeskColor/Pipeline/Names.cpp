#include "Pipeline/Names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using Vesk::Color::EChromaticAdaptationMethod;
using Vesk::Color::EColorSpace;
using Vesk::Color::EEncoding;

namespace
{

// A table holds each enumerator once, in the enumeration's order from First:
// with its size checked against the enumeration, none is left out or doubled.
template <typename EnumType, std::size_t Count>
constexpr bool IsInEnumerationOrder(const TNamedValue<EnumType> (&Table)[Count], EnumType First)
{
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		if (static_cast<std::size_t>(Table[Index].Value) != static_cast<std::size_t>(First) + Index)
		{
			return false;
		}
	}
	return true;
}

// Names are the enumerators' own spelling, so that what the user types is
// what a programmer writes in code.
constexpr TNamedValue<EColorSpace> GamutNames[] = {
    {EColorSpace::SRGB, "SRGB", "sRGB / ITU-R BT.709 primaries, D65"},
    {EColorSpace::Rec2020, "Rec2020", "ITU-R BT.2020, D65"},
    {EColorSpace::AcesAP0, "AcesAP0", "ACES AP0 (SMPTE ST 2065-1), ACES white"},
    {EColorSpace::AcesAP1, "AcesAP1", "ACES AP1, ACES white"},
    {EColorSpace::P3DCI, "P3DCI", "DCI-P3, DCI white"},
    {EColorSpace::P3D65, "P3D65", "P3 primaries, D65"},
    {EColorSpace::RedWideGamut, "RedWideGamut", "RED Wide Gamut RGB, D65"},
    {EColorSpace::SonySGamut3, "SonySGamut3", "Sony S-Gamut3, D65"},
    {EColorSpace::SonySGamut3Cine, "SonySGamut3Cine", "Sony S-Gamut3.Cine, D65"},
    {EColorSpace::ArriWideGamut, "ArriWideGamut", "ARRI Wide Gamut 3, D65"},
    {EColorSpace::CanonCinemaGamut, "CanonCinemaGamut", "Canon Cinema Gamut, D65"},
    {EColorSpace::GoProProtuneNative, "GoProProtuneNative", "GoPro Protune Native, D65"},
    {EColorSpace::PanasonicVGamut, "PanasonicVGamut", "Panasonic V-Gamut, D65"},
    {EColorSpace::PlasaE154, "PlasaE154", "PLASA ANSI E1.54, its own white"},
};
static_assert(std::size(GamutNames) == static_cast<std::size_t>(EColorSpace::Max) - 1);
static_assert(IsInEnumerationOrder(GamutNames, EColorSpace::SRGB));

constexpr TNamedValue<EEncoding> EncodingNames[] = {
    {EEncoding::None, "None", "identity"},
    {EEncoding::Linear, "Linear", "identity"},
    {EEncoding::SRGB, "SRGB", "sRGB piecewise curve (IEC 61966-2-1)"},
    {EEncoding::ST2084, "ST2084", "SMPTE ST 2084 (PQ); linear side in nits, 10000 encodes to 1"},
    {EEncoding::Gamma22, "Gamma22", "pure power 2.2"},
    {EEncoding::BT1886, "BT1886", "ITU-R BT.1886, black 0, white 1"},
    {EEncoding::Gamma26, "Gamma26", "pure power 2.6"},
    {EEncoding::Cineon, "Cineon", "Cineon printing-density log, code / 1023"},
    {EEncoding::RedLog, "RedLog", "RED REDlog, code / 1023"},
    {EEncoding::RedLog3G10, "RedLog3G10", "RED Log3G10"},
    {EEncoding::SonySLog1, "SonySLog1", "Sony S-Log"},
    {EEncoding::SonySLog2, "SonySLog2", "Sony S-Log2"},
    {EEncoding::SonySLog3, "SonySLog3", "Sony S-Log3"},
    {EEncoding::ArriLogC3, "ArriLogC3", "ARRI LogC3, exposure index 800"},
    {EEncoding::CanonLog, "CanonLog", "Canon Log"},
    {EEncoding::GoProProtune, "GoProProtune", "GoPro Protune log"},
    {EEncoding::PanasonicVLog, "PanasonicVLog", "Panasonic V-Log"},
};
static_assert(std::size(EncodingNames) == static_cast<std::size_t>(EEncoding::Max));
static_assert(IsInEnumerationOrder(EncodingNames, EEncoding::None));

constexpr TNamedValue<EChromaticAdaptationMethod> AdaptationNames[] = {
    {EChromaticAdaptationMethod::None, "None", "no adaptation between white points"},
    {EChromaticAdaptationMethod::Bradford, "Bradford", "Bradford cone-response matrix"},
    {EChromaticAdaptationMethod::CAT02, "CAT02", "CAT02 cone-response matrix (CIECAM02)"},
};
static_assert(std::size(AdaptationNames) == static_cast<std::size_t>(EChromaticAdaptationMethod::CAT02) + 1);
static_assert(IsInEnumerationOrder(AdaptationNames, EChromaticAdaptationMethod::None));

bool EqualsIgnoringCase(std::string_view A, std::string_view B)
{
	return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(),
	                                          [](char X, char Y) {
		                                          return std::tolower(static_cast<unsigned char>(X)) ==
		                                                 std::tolower(static_cast<unsigned char>(Y));
	                                          });
}

template <typename EnumType>
const TNamedValue<EnumType>* FindByName(std::span<const TNamedValue<EnumType>> Table, std::string_view Text)
{
	for (const TNamedValue<EnumType>& Entry : Table)
	{
		if (EqualsIgnoringCase(Entry.Name, Text))
		{
			return &Entry;
		}
	}
	return nullptr;
}

template <typename EnumType>
const char* FindName(std::span<const TNamedValue<EnumType>> Table, EnumType Value)
{
	for (const TNamedValue<EnumType>& Entry : Table)
	{
		if (Entry.Value == Value)
		{
			return Entry.Name;
		}
	}
	return "?";
}

template <typename EnumType>
[[noreturn]] void ThrowUnknownName(std::span<const TNamedValue<EnumType>> Table, std::string_view Kind,
                                   std::string_view Text, std::string_view Option, const char* Extra = nullptr)
{
	std::string Message = "unknown " + std::string(Kind) + " " + QuoteField(Text) + " for " + std::string(Option);
	const char* Separator = " (valid: ";
	if (Extra != nullptr)
	{
		Message += Separator;
		Message += Extra;
		Separator = ", ";
	}
	for (const TNamedValue<EnumType>& Entry : Table)
	{
		Message += Separator;
		Message += Entry.Name;
		Separator = ", ";
	}
	Message += ')';
	throw FToolError(Message);
}

}  // namespace

std::span<const TNamedValue<EColorSpace>> GetGamutNames() { return GamutNames; }

std::span<const TNamedValue<EEncoding>> GetEncodingNames() { return EncodingNames; }

std::span<const TNamedValue<EChromaticAdaptationMethod>> GetAdaptationNames() { return AdaptationNames; }

const char* GetName(EColorSpace Gamut) { return FindName(GetGamutNames(), Gamut); }

const char* GetName(EEncoding Encoding) { return FindName(GetEncodingNames(), Encoding); }

const char* GetName(EChromaticAdaptationMethod Method) { return FindName(GetAdaptationNames(), Method); }

const char* FSpaceName::GetName() const { return bWorking ? WorkingSpaceName : ColorTool::GetName(Gamut); }

EEncoding ParseEncoding(std::string_view Text, std::string_view Option)
{
	if (const auto* Entry = FindByName(GetEncodingNames(), Text))
	{
		return Entry->Value;
	}
	ThrowUnknownName(GetEncodingNames(), "encoding", Text, Option);
}

EChromaticAdaptationMethod ParseAdaptation(std::string_view Text, std::string_view Option)
{
	if (const auto* Entry = FindByName(GetAdaptationNames(), Text))
	{
		return Entry->Value;
	}
	ThrowUnknownName(GetAdaptationNames(), "adaptation method", Text, Option);
}

FSpaceName ParseSpace(std::string_view Text, std::string_view Option)
{
	if (EqualsIgnoringCase(WorkingSpaceName, Text))
	{
		return {true, EColorSpace::None};
	}
	if (const auto* Entry = FindByName(GetGamutNames(), Text))
	{
		return {false, Entry->Value};
	}
	ThrowUnknownName(GetGamutNames(), "color space", Text, Option, WorkingSpaceName);
}

}  // namespace Vesk::ColorTool
