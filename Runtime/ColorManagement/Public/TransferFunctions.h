// Transfer functions: seventeen encode/decode curve pairs, handed out as
// callables or applied to scalars and to the R, G, B of linear colors.
#pragma once

#include "ColorManagementExport.h"
#include "Math/LinearColor.h"
#include "Templates/Function.h"

namespace Vesk::Color
{

/// Encodings. 8-bit; 0 to 16 are valid, 17 to 255 invalid (reported,
/// logged, answered with a fallback).
enum class EEncoding : uint8
{
	None = 0,
	Linear = 1,
	SRGB = 2,
	ST2084 = 3,  ///< PQ. The linear side is in nits (cd/m2): 10000 encodes to 1.
	Gamma22 = 4,
	BT1886 = 5,
	Gamma26 = 6,
	Cineon = 7,
	RedLog = 8,
	RedLog3G10 = 9,
	SonySLog1 = 10,
	SonySLog2 = 11,
	SonySLog3 = 12,
	ArriLogC3 = 13,
	CanonLog = 14,
	GoProProtune = 15,
	PanasonicVLog = 16,
	Max = 17,  ///< number of encodings, not an encoding
};

/// Scalar callable of the encode curve; unbound for an invalid encoding.
VESK_COLORMANAGEMENT_API TFunction<float(float)> GetEncodeFunction(EEncoding Encoding);
/// Scalar callable of the decode curve; unbound for an invalid encoding.
VESK_COLORMANAGEMENT_API TFunction<float(float)> GetDecodeFunction(EEncoding Encoding);

/// The encode curve at Value; an invalid encoding returns Value unchanged.
VESK_COLORMANAGEMENT_API float Encode(EEncoding Encoding, float Value);
/// The decode curve at Value; an invalid encoding returns Value unchanged.
VESK_COLORMANAGEMENT_API float Decode(EEncoding Encoding, float Value);

/// Color callable: the curve on R, G and B, alpha copied bit for bit. It owns
/// one heap block (a copy of the scalar callable). Unbound when invalid.
VESK_COLORMANAGEMENT_API TFunction<FLinearColor(const FLinearColor&)> GetColorEncodeFunction(EEncoding Encoding);
VESK_COLORMANAGEMENT_API TFunction<FLinearColor(const FLinearColor&)> GetColorDecodeFunction(EEncoding Encoding);

/// The color callable applied to Color (one allocation and one release per
/// call); an invalid encoding returns Color unchanged.
VESK_COLORMANAGEMENT_API FLinearColor Encode(EEncoding Encoding, const FLinearColor& Color);
VESK_COLORMANAGEMENT_API FLinearColor Decode(EEncoding Encoding, const FLinearColor& Color);

}  // namespace Vesk::Color
