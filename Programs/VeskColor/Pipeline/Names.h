// The names of the library's enumerators as the user types them, with the
// other names the same things go by, and the color space names of the
// command line. Names match without regard to case or to the punctuation
// people put in them ('-', '.', '_', spaces; Support/NameMatching.h): "s-log3",
// "Rec.709" and "ACES2065-1" find their entries.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "TransferFunctions.h"

namespace Vesk::ColorTool
{

template <typename EnumType>
struct TNamedValue
{
	EnumType Value;
	const char* Name;
	const char* Description;
};

/// Every standard gamut in enumeration order (None, which has no primaries,
/// is left out).
std::span<const TNamedValue<Vesk::Color::EColorSpace>> GetGamutNames();
/// Every encoding in enumeration order, None and Linear included.
std::span<const TNamedValue<Vesk::Color::EEncoding>> GetEncodingNames();
/// Every chromatic adaptation method in enumeration order.
std::span<const TNamedValue<Vesk::Color::EChromaticAdaptationMethod>> GetAdaptationNames();

const char* GetName(Vesk::Color::EColorSpace Gamut);
const char* GetName(Vesk::Color::EEncoding Encoding);
const char* GetName(Vesk::Color::EChromaticAdaptationMethod Method);

/// The other names that Value answers to ("Rec709", "BT709" for SRGB), in
/// the order the listings show them; empty when there are none.
std::vector<const char*> GetAliases(Vesk::Color::EColorSpace Gamut);
std::vector<const char*> GetAliases(Vesk::Color::EEncoding Encoding);

/// The name a color space option takes for the working color space.
inline constexpr const char* WorkingSpaceName = "Working";

/// A color space named on the command line: a standard gamut or the
/// process's working color space.
struct FSpaceName
{
	bool bWorking = false;
	Vesk::Color::EColorSpace Gamut = Vesk::Color::EColorSpace::None;

	const char* GetName() const;
};

/// Looks Text up among the names and aliases; an unknown name is an
/// FToolError that names the option, suggests the closest names ("did you
/// mean") and lists the valid ones.
Vesk::Color::EEncoding ParseEncoding(std::string_view Text, std::string_view Option);
Vesk::Color::EChromaticAdaptationMethod ParseAdaptation(std::string_view Text, std::string_view Option);
/// A gamut name or "Working".
FSpaceName ParseSpace(std::string_view Text, std::string_view Option);

}  // namespace Vesk::ColorTool
