// The transfer curves.
//
// These numbers are part of the library's contract, bit for bit, so every
// curve is written with the same discipline:
// - single precision throughout; each product, quotient, sum and difference
//   is rounded to float before the next one (the build forbids contraction
//   into fused multiply-add and value-changing optimisations);
// - operations run in the order written, left to right: x * 155 / 197.1 is
//   (x * 155) / 197.1, never x * (155 / 197.1);
// - powers are one CurvePow call, natural logarithms one CurveLog call (the
//   correctly rounded powf and logf of TransferCurveMath.h, or the C
//   library's in the VESK_COLOR_LIBM_CURVES build), and a base-10 logarithm
//   is CurveLog followed by a division by the float nearest ln 10 (a log10
//   routine would round differently);
// - every constant is a float literal, derived ones (reciprocals, black
//   offsets, thresholds) included, so nothing is computed at start-up and no
//   compiler or platform can round a derived constant differently; the
//   literals and their derivations are in TransferCurveConstants.h;
// - a branch is an ordered comparison, so NaN fails it and takes the branch
//   after "otherwise";
// - no curve limits its argument or result except the two replacements by 0
//   in the ST 2084 and BT.1886 decodes. Outside a curve's domain the result
//   is whatever logf and powf give by the C rules (NaN, -inf, +inf).
#include "Curves/TransferCurves.h"

#include <math.h>

#include "Curves/TransferCurveConstants.h"
#include "Curves/TransferCurveMath.h"
#include "Kernels/TransferSpanCurves.h"

namespace Vesk::Color::Private
{

using namespace TransferCurveConstants;

namespace
{
float Log10(float Value) { return CurveLog(Value) / Ln10; }
}  // namespace

float IdentityCurve(float Value) { return Value; }

/*
 * sRGB (IEC 61966-2-1). Linear [0, 1] to encoded [0, 1]: a linear segment at
 * the bottom, a 1/2.4 power above. Values below 0 stay on the linear segment
 * in both directions (-1 encodes to -12.92); NaN gives NaN. Because
 * 1.055 - 0.055 rounds in float, 1 encodes to 0.99999994; 1 decodes to 1.
 */
float SRGBEncode(float Linear)
{
	if (Linear <= SRGBLinearLimit)
	{
		return Linear * SRGBSlope;
	}
	return CurvePow(Linear, SRGBInvGamma) * SRGBScale - SRGBOffset;
}

float SRGBDecode(float Encoded)
{
	if (Encoded <= SRGBEncodedLimit)
	{
		return Encoded / SRGBSlope;
	}
	return CurvePow((Encoded + SRGBOffset) / SRGBScale, SRGBGamma);
}

/*
 * SMPTE ST 2084 (PQ). The linear side is absolute luminance in nits (cd/m2):
 * 10000 nits, the standard's peak, encodes to exactly 1 and 1 decodes to
 * exactly 10000. 0 encodes to c1^m2 (about 7.3096e-7), not 0; 0 decodes to 0.
 * The argument is not limited: a negative argument gives NaN either way
 * (except one so small that x / 10000 underflows to -0, which encodes like
 * 0), +inf encodes to NaN (inf / inf), and the decode's denominator reaches
 * 0 near y = 1.99205, giving +inf and beyond that NaN. NaN gives NaN.
 */
float ST2084Encode(float Nits)
{
	const float P = CurvePow(Nits / PQPeakNits, PQM1);
	return CurvePow((PQC2 * P + PQC1) / (P * PQC3 + 1.0f), PQM2);
}

float ST2084Decode(float Encoded)
{
	const float Q = CurvePow(Encoded, PQInvM2);
	float N = Q - PQC1;
	if (N < 0.0f)
	{
		N = 0.0f;  // a NaN stays NaN
	}
	return CurvePow(N / (PQC2 - PQC3 * Q), PQInvM1) * PQPeakNits;
}

/*
 * Pure power 2.2. Linear [0, 1] to encoded [0, 1]; 0 and 1 map to
 * themselves. A negative argument gives NaN (powf of a negative base), NaN
 * gives NaN.
 */
float Gamma22Encode(float Linear) { return CurvePow(Linear, Gamma22InvExponent); }

float Gamma22Decode(float Encoded) { return CurvePow(Encoded, Gamma22Exponent); }

/*
 * ITU-R BT.1886 display curve for black 0 and white 1 (gain 1, black offset
 * 0). Linear [0, 1] to encoded [0, 1]. The encode is not limited (a negative
 * argument gives NaN). The decode replaces every argument that is not above
 * 0 by 0, so zero, negative and NaN arguments all decode to 0.
 */
float BT1886Encode(float Linear) { return CurvePow(Linear, BT1886InvGamma); }

float BT1886Decode(float Encoded)
{
	float V = Encoded + BT1886Black;
	if (!(V > 0.0f))
	{
		V = 0.0f;
	}
	return CurvePow(V, BT1886Gamma);
}

/*
 * Pure power 2.6 (the DCI cinema gamma). Linear [0, 1] to encoded [0, 1]; a
 * negative argument gives NaN, NaN gives NaN.
 */
float Gamma26Encode(float Linear) { return CurvePow(Linear, Gamma26InvExponent); }

float Gamma26Decode(float Encoded) { return CurvePow(Encoded, Gamma26Exponent); }

/*
 * Code-value logs: a logarithm of a black-offset linear value, scaled to
 * codes and normalised by 1023. Cineon and REDlog share this form and differ
 * only in their numbers, each kept with its curve below. The black offset
 * lifts linear 0 onto the logarithm and the gain (1 minus the offset) keeps
 * linear 1 at the white code: Gain * 1 + Offset is exactly 1 in float for
 * both, so linear 1 gives CurveLog(1) = 0 and encodes to exactly WhiteCode /
 * CodeScale. The logarithm reaches 0 at x = -Offset / Gain: -inf there, NaN
 * below. The decode is defined everywhere. NaN gives NaN.
 */
namespace
{
float CodeLogEncode(float Linear, const FCodeLog& Curve)
{
	return (Log10(Linear * Curve.Gain + Curve.Offset) * Curve.CodesPerDecade + Curve.WhiteCode) / Curve.CodeScale;
}

float CodeLogDecode(float Encoded, const FCodeLog& Curve)
{
	return (CurvePow(10.0f, (Encoded * Curve.CodeScale - Curve.WhiteCode) / Curve.CodesPerDecade) - Curve.Offset) /
	       Curve.Gain;
}
}  // namespace

/*
 * Cineon 10-bit printing density. Black at code 95, white at code 685, 300
 * codes per decade. Linear 1 encodes to exactly 685 / 1023, linear 0 to
 * 95 / 1023 within rounding; encoded 0 decodes to about -0.00565.
 */
float CineonEncode(float Linear) { return CodeLogEncode(Linear, Cineon); }

float CineonDecode(float Encoded) { return CodeLogDecode(Encoded, Cineon); }

/*
 * REDlog. 511 codes per decade, white at code 1023, so linear 1 encodes to
 * exactly 1 and back; linear 0 encodes to 0 within rounding.
 */
float RedLogEncode(float Linear) { return CodeLogEncode(Linear, RedLog); }

float RedLogDecode(float Encoded) { return CodeLogDecode(Encoded, RedLog); }

/*
 * RED Log3G10. Scene linear (0.18 mid grey) to encoded values where 1 is
 * about linear 184. x = -0.01 encodes to 0 and 0 decodes to -0.01; below
 * those points both directions are linear with gain 15.1927, so no finite
 * argument gives NaN. NaN gives NaN (it fails both tests and meets a scale
 * of 0, which keeps it NaN).
 * The scale s is a times the sign of the shifted argument (0 at 0).
 */
float RedLog3G10Encode(float Linear)
{
	const float U = Linear + Log3G10C;
	if (U < 0.0f)
	{
		return U * Log3G10G;
	}
	const float S = U > 0.0f ? Log3G10A : 0.0f;
	return Log10(fabsf(U) * Log3G10B + 1.0f) * S;
}

float RedLog3G10Decode(float Encoded)
{
	if (Encoded < 0.0f)
	{
		return Encoded / Log3G10G - Log3G10C;
	}
	const float S = Encoded > 0.0f ? 1.0f : 0.0f;
	return (CurvePow(10.0f, fabsf(Encoded) / Log3G10A) - 1.0f) * S / Log3G10B - Log3G10C;
}

/*
 * Sony S-Log (the first version). Scene linear, taken as reflectance
 * x / 0.9, to 10-bit legal-range codes (v * 219 + 16) * 4 divided by 1023.
 * The offsets 0.616596 and 0.03 are two steps, added on encode and
 * subtracted on decode one after the other. No linear segment: the
 * logarithm reaches 0 at x = -0.037584 * 0.9, -inf there and NaN below. The
 * decode is defined everywhere. NaN gives NaN.
 */
float SonySLog1Encode(float Linear)
{
	return ((Log10(Linear / SLog1WhiteReflectance + SLog1Black) * SLog1Slope + SLog1LogOffset + SLog1SignalOffset) *
	            SLog1LegalScale +
	        SLog1LegalBlack) *
	       SLog1TenBit / SLog1CodeScale;
}

float SonySLog1Decode(float Encoded)
{
	return (CurvePow(10.0f, ((Encoded * SLog1CodeScale * SLog1InvTenBit - SLog1LegalBlack) / SLog1LegalScale -
	                         SLog1LogOffset - SLog1SignalOffset) /
	                            SLog1Slope) -
	        SLog1Black) *
	       SLog1WhiteReflectance;
}

/*
 * Sony S-Log2. Scene linear to 10-bit legal-range codes (v * 876 + 64)
 * divided by 1023. A logarithmic segment for x >= 0 and a linear toe below,
 * meeting at 0: the toe's value at 0 is the encoded threshold of the decode,
 * so both directions change segment at the same joint. Defined for every
 * finite argument (-0.5 encodes to about -1.5952505); NaN takes the toe and
 * gives NaN.
 */
float SonySLog2Encode(float Linear)
{
	if (Linear >= 0.0f)
	{
		return ((Log10(Linear * SLog2ReflectanceGain / SLog2WhiteLegalScale + SLog2Black) * SLog2Slope + SLog2Offset) *
		            SLog2LegalScale +
		        SLog2LegalBlack) /
		       SLog2CodeScale;
	}
	return ((Linear * SLog2ToeSlope / SLog2WhiteReflectance + SLog2ToeOffset) * SLog2LegalScale + SLog2LegalBlack) /
	       SLog2CodeScale;
}

float SonySLog2Decode(float Encoded)
{
	const float T = (Encoded * SLog2CodeScale - SLog2LegalBlack) / SLog2LegalScale;
	if (Encoded >= SLog2EncodedJoint)
	{
		return (CurvePow(10.0f, (T - SLog2Offset) / SLog2Slope) - SLog2Black) * SLog2WhiteLegalScale /
		       SLog2ReflectanceGain;
	}
	return (T - SLog2ToeOffset) * SLog2WhiteReflectance / SLog2ToeSlope;
}

/*
 * Sony S-Log3. Scene linear to 10-bit codes divided by 1023 (0 encodes to
 * 95 / 1023). A linear toe below x = 0.01125 and a logarithm from there on;
 * the joint itself takes the logarithm (about 0.167361). The decode tests
 * the encoded value against the joint's encoded value (the test is on y, not
 * on y * 1023). Defined for every finite argument; NaN gives NaN.
 */
float SonySLog3Encode(float Linear)
{
	if (Linear >= SLog3LinearJoint)
	{
		return (Log10((Linear + SLog3Offset) / SLog3MidGrey) * SLog3CodesPerDecade + SLog3MidGreyCode) / SLog3CodeScale;
	}
	return (Linear * SLog3ToeRise / SLog3LinearJoint + SLog3BlackCode) / SLog3CodeScale;
}

float SonySLog3Decode(float Encoded)
{
	const float T = Encoded * SLog3CodeScale;
	if (Encoded >= SLog3EncodedJoint)
	{
		return CurvePow(10.0f, (T - SLog3MidGreyCode) / SLog3CodesPerDecade) * SLog3MidGrey - SLog3Offset;
	}
	return (T - SLog3BlackCode) * SLog3LinearJoint / SLog3ToeRise;
}

/*
 * ARRI LogC3, exposure index 800. Scene linear to encoded [0, 1] (signal
 * level, not code values). A linear segment up to and including the cut and
 * a logarithm above it; both tests are strict, so x = cut and y = e * cut + f
 * take the linear segment. Defined for every finite argument; NaN gives NaN.
 */
float ArriLogC3Encode(float Linear)
{
	if (Linear > LogC3Cut)
	{
		return Log10(Linear * LogC3A + LogC3B) * LogC3C + LogC3D;
	}
	return Linear * LogC3E + LogC3F;
}

float ArriLogC3Decode(float Encoded)
{
	if (Encoded > LogC3EncodedCut)
	{
		return (CurvePow(10.0f, (Encoded - LogC3D) / LogC3C) - LogC3B) / LogC3A;
	}
	return (Encoded - LogC3F) / LogC3E;
}

/*
 * Canon Log. Scene linear to encoded [0, 1]; point-symmetric about
 * (0, 0.0730597): negative arguments are the mirrored logarithm, so every
 * finite argument is defined. 0 encodes to exactly 0.0730597 and 0.0730597
 * decodes to exactly 0. NaN gives NaN.
 */
float CanonLogEncode(float Linear)
{
	if (Linear < 0.0f)
	{
		return -(Log10(Linear * CanonLogNegativeGain + 1.0f) * CanonLogSlope - CanonLogBlack);
	}
	return Log10(Linear * CanonLogGain + 1.0f) * CanonLogSlope + CanonLogBlack;
}

float CanonLogDecode(float Encoded)
{
	if (Encoded < CanonLogBlack)
	{
		return -(CurvePow(10.0f, (CanonLogBlack - Encoded) / CanonLogSlope) - 1.0f) / CanonLogGain;
	}
	return (CurvePow(10.0f, (Encoded - CanonLogBlack) / CanonLogSlope) - 1.0f) / CanonLogGain;
}

/*
 * GoPro Protune. A logarithm to base 113 of x * 112 + 1: linear [0, 1] to
 * encoded [0, 1]. 0 maps to 0 both ways; 1 decodes to exactly 1 and encodes
 * to 1 whenever logf rounds ln 113 to the nearest float. The logarithm
 * reaches 0 at x = -1 / 112: -inf there, NaN below. The decode is defined
 * everywhere. NaN gives NaN.
 */
float GoProProtuneEncode(float Linear) { return CurveLog(Linear * ProtuneGain + 1.0f) / ProtuneLnBase; }

float GoProProtuneDecode(float Encoded) { return (CurvePow(ProtuneBase, Encoded) - 1.0f) / ProtuneGain; }

/*
 * Panasonic V-Log. Scene linear to encoded [0, 1]: a linear toe (slope 5.6,
 * offset 0.125) below x = 0.01, a logarithm from there on. Both tests are
 * strict less-than tests: x = 0.01 takes the logarithm (about 0.1809997, just
 * below the toe's 0.181) and y = 0.181 takes the exponential. Defined for
 * every finite argument; NaN gives NaN.
 */
float PanasonicVLogEncode(float Linear)
{
	if (Linear < VLogLinearJoint)
	{
		return Linear * VLogToeSlope + VLogToeOffset;
	}
	return Log10(Linear + VLogB) * VLogC + VLogD;
}

float PanasonicVLogDecode(float Encoded)
{
	if (Encoded < VLogEncodedJoint)
	{
		return (Encoded - VLogToeOffset) / VLogToeSlope;
	}
	return CurvePow(10.0f, (Encoded - VLogD) / VLogC) - VLogB;
}

// The span loops, instantiated here so that each curve inlines into its loop.
constinit const std::array<FTransferSpanCurves, static_cast<unsigned>(EEncoding::Max)> TransferSpanTable =
    MakeTransferSpanTable();

}  // namespace Vesk::Color::Private
