// A whole conversion in one call: decode with one transfer curve, carry the
// linear color into another space, encode with another curve.
#pragma once

#include <span>

#include "ColorManagementExport.h"
#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "TransferFunctions.h"

namespace Vesk::Color
{

/// Decode, transform and encode as one step:
///
///     Apply(C) == Encode(EncodeEncoding, Transform.Apply(Decode(DecodeEncoding, C)))
///
/// bit for bit, with the exported functions of TransferFunctions.h and
/// ColorSpaceTransform.h: the curves on R, G and B (alpha passes them
/// untouched), the matrix on all four channels (alpha is carried through it
/// as by FColorSpaceTransform). A plain value: trivially copyable, owns and
/// caches nothing; copies are independent and any number of threads may
/// apply one at once.
///
/// Construction validates nothing and reports nothing. An invalid encoding
/// (17 to 255) is reported where the span Encode and Decode report it: at
/// each Apply, once per invalid encoding per call (an assertion report and
/// one warning in LogTransferFunctions, both naming the caller of Apply), and
/// that step then leaves the colors as they are, exactly as the span
/// functions copy In to Out unchanged. A conversion held for a long time and
/// applied every frame keeps saying that it is wrong, as the three span
/// calls it replaces would.
class FColorConversion
{
public:
	/// Decode with DecodeEncoding, then Source RGB -> XYZ [-> adaptation with
	/// Method] -> Target RGB exactly as FColorSpaceTransform(Source, Target,
	/// Method) builds it, then encode with EncodeEncoding. ST2084 is in nits
	/// on its linear side, as everywhere in the module. Allocates nothing.
	VESK_COLORMANAGEMENT_API FColorConversion(EEncoding DecodeEncoding, const FColorSpace& Source,
	                                          const FColorSpace& Target, EChromaticAdaptationMethod Method,
	                                          EEncoding EncodeEncoding);

	/// Decode with DecodeEncoding, multiply by Transform's matrix, encode with
	/// EncodeEncoding. Any matrix: nothing is validated.
	VESK_COLORMANAGEMENT_API FColorConversion(EEncoding DecodeEncoding, const FColorSpaceTransform& Transform,
	                                          EEncoding EncodeEncoding);

	/// The conversion of one color; see the class comment for the result and
	/// for invalid encodings. Allocates nothing.
	VESK_COLORMANAGEMENT_API FLinearColor Apply(const FLinearColor& Color) const;

	/// Out[I] = Apply(In[I]) for every I, bit for bit, whatever the length or
	/// the alignment of either span (a float's alignment is enough). In and Out
	/// may be the same memory (in place); partly overlapping spans are not
	/// supported. The colors go through in blocks that stay in the first-level
	/// cache (decode a block, transform it, encode it), so each color is read
	/// from and written to memory once; the matrix work takes the path of
	/// SimdPath.h. An output larger than the last-level cache, 16-byte
	/// aligned and not in place is written with streaming stores, as by the
	/// span FColorSpaceTransform::Apply; the bits are the same. Beside the
	/// data it allocates nothing. In.size() !=
	/// Out.size() is a programming error: one assertion report ("In.size() ==
	/// Out.size()"), no log line, and Out is left untouched. Otherwise an
	/// invalid encoding is reported once per call (even for empty spans, as
	/// by the span functions) and its step passes the colors on unchanged.
	VESK_COLORMANAGEMENT_API void Apply(std::span<const FLinearColor> In, std::span<FLinearColor> Out) const;

	const FColorSpaceTransform& GetTransform() const { return Transform; }
	EEncoding GetDecodeEncoding() const { return DecodeEncoding; }
	EEncoding GetEncodeEncoding() const { return EncodeEncoding; }

private:
	FColorSpaceTransform Transform;
	EEncoding DecodeEncoding;
	EEncoding EncodeEncoding;
};

}  // namespace Vesk::Color
