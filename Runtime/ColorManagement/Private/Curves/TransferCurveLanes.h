// The transfer curves over lanes: every curve of TransferCurves.cpp written
// once more on vectors of Width floats, and the span loops built on them.
//
// Each lane gives exactly the bits of the scalar curve, because a lane runs
// the same single-precision operations on the same operands in the same
// order: the formulas below are the scalar formulas term for term (the build
// forbids contraction into fused multiply-add), a branch becomes a lane mask
// from the same ordered comparison (NaN fails it and takes the "otherwise"
// side), and each powf or logf of a formula is one call of PowLanes or
// LogLanes, which give the scalar function's result in every lane that asks
// for it. Both sides of a branch are evaluated; a lane's mask decides which
// one it keeps, and the power or logarithm of a side is asked for only in the
// lanes that keep that side.
//
// This header is included once by each instruction-set file, after that file
// defines VESK_LANES_TARGET (the target attribute of its instruction set).
// Everything here has internal linkage, so no function compiled for a wider
// instruction set can stand in for another file's copy at link time.
#ifndef VESK_LANES_TARGET
#	error "define VESK_LANES_TARGET before including TransferCurveLanes.h"
#endif

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "Curves/TransferCurveConstants.h"
#include "Curves/TransferCurveLanesMath.h"
#include "Curves/TransferCurves.h"
#include "Kernels/TransferSpanCurves.h"
#include "Math/LinearColor.h"

namespace Vesk::Color::Private
{
namespace
{
namespace CurveLanes
{
using namespace TransferCurveConstants;

#define VESK_LANES_INLINE VESK_LANES_TARGET __attribute__((always_inline)) inline

template <int Width>
using TFloat = typename TLanes<Width>::Float;
template <int Width>
using TMask = typename TLanes<Width>::Int;

/// Lane by lane: A where Mask is set, B elsewhere (bits, NaN payloads too).
template <int Width>
VESK_LANES_INLINE TFloat<Width> Select(TMask<Width> Mask, TFloat<Width> A, TFloat<Width> B)
{
	return reinterpret_cast<TFloat<Width>>((Mask & reinterpret_cast<TMask<Width>>(A)) |
	                                       (~Mask & reinterpret_cast<TMask<Width>>(B)));
}

/// fabsf: the sign bit cleared.
template <int Width>
VESK_LANES_INLINE TFloat<Width> Abs(TFloat<Width> X)
{
	return reinterpret_cast<TFloat<Width>>(reinterpret_cast<TMask<Width>>(X) & 0x7fffffff);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> Splat(float Value)
{
	return TFloat<Width>{} + Value;
}

/// logf(X) / Ln10: a base-10 logarithm as the scalar curves form it.
template <int Width>
VESK_LANES_INLINE TFloat<Width> Log10(TFloat<Width> X, TMask<Width> Active)
{
	return LogLanes<Width>(X, Active) / Ln10;
}

/// powf(Base, Y) for a constant base.
template <int Width>
VESK_LANES_INLINE TFloat<Width> Exp(float Base, TFloat<Width> Y, TMask<Width> Active)
{
	return ExpLanes<Width>(Base, Y, Active);
}

/// powf(X, Exponent) for a constant exponent.
template <int Width>
VESK_LANES_INLINE TFloat<Width> Pow(TFloat<Width> X, float Exponent, TMask<Width> Active)
{
	return PowLanes<Width>(X, Splat<Width>(Exponent), Active);
}

// A lane curve: the curve at X in every lane; Active marks the lanes whose
// result is used (the others may hold anything).
template <int Width>
using TLaneCurve = TFloat<Width> (*)(TFloat<Width> X, TMask<Width> Active);

template <int Width>
VESK_LANES_INLINE TFloat<Width> SRGBEncode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Linear = X <= SRGBLinearLimit;
	return Select<Width>(Linear, X * SRGBSlope, Pow<Width>(X, SRGBInvGamma, ~Linear & Active) * SRGBScale - SRGBOffset);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SRGBDecode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Linear = X <= SRGBEncodedLimit;
	return Select<Width>(Linear, X / SRGBSlope, Pow<Width>((X + SRGBOffset) / SRGBScale, SRGBGamma, ~Linear & Active));
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> ST2084Encode(TFloat<Width> X, TMask<Width> Active)
{
	const TFloat<Width> P = Pow<Width>(X / PQPeakNits, PQM1, Active);
	return Pow<Width>((PQC2 * P + PQC1) / (P * PQC3 + 1.0f), PQM2, Active);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> ST2084Decode(TFloat<Width> X, TMask<Width> Active)
{
	const TFloat<Width> Q = Pow<Width>(X, PQInvM2, Active);
	TFloat<Width> N = Q - PQC1;
	N = Select<Width>(N < 0.0f, TFloat<Width>{}, N);  // a NaN stays NaN
	return Pow<Width>(N / (PQC2 - PQC3 * Q), PQInvM1, Active) * PQPeakNits;
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> Gamma22Encode(TFloat<Width> X, TMask<Width> Active)
{
	return Pow<Width>(X, Gamma22InvExponent, Active);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> Gamma22Decode(TFloat<Width> X, TMask<Width> Active)
{
	return Pow<Width>(X, Gamma22Exponent, Active);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> BT1886Encode(TFloat<Width> X, TMask<Width> Active)
{
	return Pow<Width>(X, BT1886InvGamma, Active);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> BT1886Decode(TFloat<Width> X, TMask<Width> Active)
{
	TFloat<Width> V = X + BT1886Black;
	V = Select<Width>(V > 0.0f, V, TFloat<Width>{});
	return Pow<Width>(V, BT1886Gamma, Active);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> Gamma26Encode(TFloat<Width> X, TMask<Width> Active)
{
	return Pow<Width>(X, Gamma26InvExponent, Active);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> Gamma26Decode(TFloat<Width> X, TMask<Width> Active)
{
	return Pow<Width>(X, Gamma26Exponent, Active);
}

template <int Width, const FCodeLog& Curve>
VESK_LANES_INLINE TFloat<Width> CodeLogEncode(TFloat<Width> X, TMask<Width> Active)
{
	return (Log10<Width>(X * Curve.Gain + Curve.Offset, Active) * Curve.CodesPerDecade + Curve.WhiteCode) /
	       Curve.CodeScale;
}

template <int Width, const FCodeLog& Curve>
VESK_LANES_INLINE TFloat<Width> CodeLogDecode(TFloat<Width> X, TMask<Width> Active)
{
	return (Exp<Width>(10.0f, (X * Curve.CodeScale - Curve.WhiteCode) / Curve.CodesPerDecade, Active) - Curve.Offset) /
	       Curve.Gain;
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> RedLog3G10Encode(TFloat<Width> X, TMask<Width> Active)
{
	const TFloat<Width> U = X + Log3G10C;
	const TMask<Width> Linear = U < 0.0f;
	const TFloat<Width> S = Select<Width>(U > 0.0f, Splat<Width>(Log3G10A), TFloat<Width>{});
	return Select<Width>(Linear, U * Log3G10G, Log10<Width>(Abs<Width>(U) * Log3G10B + 1.0f, ~Linear & Active) * S);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> RedLog3G10Decode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Linear = X < 0.0f;
	const TFloat<Width> S = Select<Width>(X > 0.0f, Splat<Width>(1.0f), TFloat<Width>{});
	return Select<Width>(Linear, X / Log3G10G - Log3G10C,
	                     (Exp<Width>(10.0f, Abs<Width>(X) / Log3G10A, ~Linear & Active) - 1.0f) * S / Log3G10B -
	                         Log3G10C);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SonySLog1Encode(TFloat<Width> X, TMask<Width> Active)
{
	return ((Log10<Width>(X / SLog1WhiteReflectance + SLog1Black, Active) * SLog1Slope + SLog1LogOffset +
	         SLog1SignalOffset) *
	            SLog1LegalScale +
	        SLog1LegalBlack) *
	       SLog1TenBit / SLog1CodeScale;
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SonySLog1Decode(TFloat<Width> X, TMask<Width> Active)
{
	return (Exp<Width>(10.0f,
	                   ((X * SLog1CodeScale * SLog1InvTenBit - SLog1LegalBlack) / SLog1LegalScale - SLog1LogOffset -
	                    SLog1SignalOffset) /
	                       SLog1Slope,
	                   Active) -
	        SLog1Black) *
	       SLog1WhiteReflectance;
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SonySLog2Encode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Log = X >= 0.0f;
	const TFloat<Width> LogSide =
	    ((Log10<Width>(X * SLog2ReflectanceGain / SLog2WhiteLegalScale + SLog2Black, Log & Active) * SLog2Slope +
	      SLog2Offset) *
	         SLog2LegalScale +
	     SLog2LegalBlack) /
	    SLog2CodeScale;
	const TFloat<Width> Toe =
	    ((X * SLog2ToeSlope / SLog2WhiteReflectance + SLog2ToeOffset) * SLog2LegalScale + SLog2LegalBlack) /
	    SLog2CodeScale;
	return Select<Width>(Log, LogSide, Toe);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SonySLog2Decode(TFloat<Width> X, TMask<Width> Active)
{
	const TFloat<Width> T = (X * SLog2CodeScale - SLog2LegalBlack) / SLog2LegalScale;
	const TMask<Width> Log = X >= SLog2EncodedJoint;
	const TFloat<Width> LogSide = (Exp<Width>(10.0f, (T - SLog2Offset) / SLog2Slope, Log & Active) - SLog2Black) *
	                              SLog2WhiteLegalScale / SLog2ReflectanceGain;
	return Select<Width>(Log, LogSide, (T - SLog2ToeOffset) * SLog2WhiteReflectance / SLog2ToeSlope);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SonySLog3Encode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Log = X >= SLog3LinearJoint;
	const TFloat<Width> LogSide =
	    (Log10<Width>((X + SLog3Offset) / SLog3MidGrey, Log & Active) * SLog3CodesPerDecade + SLog3MidGreyCode) /
	    SLog3CodeScale;
	return Select<Width>(Log, LogSide, (X * SLog3ToeRise / SLog3LinearJoint + SLog3BlackCode) / SLog3CodeScale);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> SonySLog3Decode(TFloat<Width> X, TMask<Width> Active)
{
	const TFloat<Width> T = X * SLog3CodeScale;
	const TMask<Width> Log = X >= SLog3EncodedJoint;
	const TFloat<Width> LogSide =
	    Exp<Width>(10.0f, (T - SLog3MidGreyCode) / SLog3CodesPerDecade, Log & Active) * SLog3MidGrey - SLog3Offset;
	return Select<Width>(Log, LogSide, (T - SLog3BlackCode) * SLog3LinearJoint / SLog3ToeRise);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> ArriLogC3Encode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Log = X > LogC3Cut;
	return Select<Width>(Log, Log10<Width>(X * LogC3A + LogC3B, Log & Active) * LogC3C + LogC3D, X * LogC3E + LogC3F);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> ArriLogC3Decode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Log = X > LogC3EncodedCut;
	return Select<Width>(Log, (Exp<Width>(10.0f, (X - LogC3D) / LogC3C, Log & Active) - LogC3B) / LogC3A,
	                     (X - LogC3F) / LogC3E);
}

// The two halves of Canon Log take their logarithm (and their power) of
// different arguments; one call serves both, each lane with its own half's
// argument.
template <int Width>
VESK_LANES_INLINE TFloat<Width> CanonLogEncode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Negative = X < 0.0f;
	const TFloat<Width> L =
	    Log10<Width>(Select<Width>(Negative, X * CanonLogNegativeGain + 1.0f, X * CanonLogGain + 1.0f), Active);
	return Select<Width>(Negative, -(L * CanonLogSlope - CanonLogBlack), L * CanonLogSlope + CanonLogBlack);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> CanonLogDecode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Negative = X < CanonLogBlack;
	const TFloat<Width> P = Exp<Width>(
	    10.0f, Select<Width>(Negative, (CanonLogBlack - X) / CanonLogSlope, (X - CanonLogBlack) / CanonLogSlope),
	    Active);
	return Select<Width>(Negative, -(P - 1.0f) / CanonLogGain, (P - 1.0f) / CanonLogGain);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> GoProProtuneEncode(TFloat<Width> X, TMask<Width> Active)
{
	return LogLanes<Width>(X * ProtuneGain + 1.0f, Active) / ProtuneLnBase;
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> GoProProtuneDecode(TFloat<Width> X, TMask<Width> Active)
{
	return (Exp<Width>(ProtuneBase, X, Active) - 1.0f) / ProtuneGain;
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> PanasonicVLogEncode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Toe = X < VLogLinearJoint;
	return Select<Width>(Toe, X * VLogToeSlope + VLogToeOffset, Log10<Width>(X + VLogB, ~Toe & Active) * VLogC + VLogD);
}

template <int Width>
VESK_LANES_INLINE TFloat<Width> PanasonicVLogDecode(TFloat<Width> X, TMask<Width> Active)
{
	const TMask<Width> Toe = X < VLogEncodedJoint;
	return Select<Width>(Toe, (X - VLogToeOffset) / VLogToeSlope,
	                     Exp<Width>(10.0f, (X - VLogD) / VLogC, ~Toe & Active) - VLogB);
}

/*
 * The span loops: whole vectors of the span, then the last few elements in a
 * vector of their own (the unused lanes inactive). Every vector is read
 * before its results are written, so In and Out may be the same memory.
 */
template <int Width>
VESK_LANES_INLINE TMask<Width> FirstLanes(std::size_t Count)
{
	TMask<Width> Mask;
	for (int Lane = 0; Lane < Width; ++Lane)
	{
		Mask[Lane] = static_cast<std::size_t>(Lane) < Count ? -1 : 0;
	}
	return Mask;
}

template <int Width, TLaneCurve<Width> Curve>
VESK_LANES_TARGET void CurveOverValues(const float* In, float* Out, std::size_t Count)
{
	const TMask<Width> All = FirstLanes<Width>(Width);
	std::size_t I = 0;
	for (; I + Width <= Count; I += Width)
	{
		TFloat<Width> X;
		std::memcpy(&X, In + I, sizeof(X));
		const TFloat<Width> Y = Curve(X, All);
		std::memcpy(Out + I, &Y, sizeof(Y));
	}
	if (I < Count)
	{
		TFloat<Width> X{};
		std::memcpy(&X, In + I, (Count - I) * sizeof(float));
		const TFloat<Width> Y = Curve(X, FirstLanes<Width>(Count - I));
		std::memcpy(Out + I, &Y, (Count - I) * sizeof(float));
	}
}

/*
 * Colors are runs of R, G, B, A floats. Width colors are four vectors; their
 * R, G and B, in order, are three, which take the curve, and the results go
 * back between the untouched alphas. A run of fewer than Width colors takes
 * the curve on whole vectors of colors, alpha's lanes inactive and given
 * their input bits back.
 */
/// The float of the four input vectors that holds channel K of the RGB run.
constexpr int ChannelSource(int K) { return 4 * (K / 3) + K % 3; }

/// RGB vector J (lanes J * Width to J * Width + Width - 1 of the RGB run)
/// from input vectors J and J + 1, which hold all its channels.
template <int Width, int J, int... Lane>
VESK_LANES_INLINE TFloat<Width> GatherChannels(TFloat<Width> First, TFloat<Width> Second,
                                               std::integer_sequence<int, Lane...>)
{
	return __builtin_shufflevector(First, Second, (ChannelSource(J * Width + Lane) - J * Width)...);
}

/// For output vector V: the lane of RGB vectors Pair and Pair + 1 (joined)
/// that each of its channel lanes takes; alpha lanes take lane 0 and are
/// replaced after.
constexpr int ChannelTarget(int Width, int V, int Lane, int Pair)
{
	const int Float = V * Width + Lane;
	return Float % 4 == 3 ? 0 : 3 * (Float / 4) + Float % 4 - Pair * Width;
}

template <int Width, int V, int Pair, int... Lane>
VESK_LANES_INLINE TFloat<Width> ScatterChannels(TFloat<Width> First, TFloat<Width> Second,
                                                std::integer_sequence<int, Lane...>)
{
	return __builtin_shufflevector(First, Second, ChannelTarget(Width, V, Lane, Pair)...);
}

template <int Width, TLaneCurve<Width> Curve>
VESK_LANES_TARGET void CurveOverColors(const FLinearColor* InColors, FLinearColor* OutColors, std::size_t Count)
{
	static_assert(Width % 4 == 0, "whole colors per vector");
	static_assert(sizeof(FLinearColor) == 4 * sizeof(float), "colors are four packed floats");
	const float* In = &InColors->R;
	float* Out = &OutColors->R;
	const std::size_t Floats = 4 * Count;
	TMask<Width> Alpha;
	for (int Lane = 0; Lane < Width; ++Lane)
	{
		Alpha[Lane] = Lane % 4 == 3 ? -1 : 0;
	}
	const TMask<Width> All = FirstLanes<Width>(Width);
	constexpr auto Lanes = std::make_integer_sequence<int, Width>();
	std::size_t I = 0;
	for (; I + 4 * Width <= Floats; I += 4 * Width)
	{
		TFloat<Width> X[4];
		std::memcpy(X, In + I, sizeof(X));
		TFloat<Width> RGB[3] = {GatherChannels<Width, 0>(X[0], X[1], Lanes),
		                        GatherChannels<Width, 1>(X[1], X[2], Lanes),
		                        GatherChannels<Width, 2>(X[2], X[3], Lanes)};
		for (TFloat<Width>& Channels : RGB)
		{
			Channels = Curve(Channels, All);
		}
		const TFloat<Width> Y[4] = {
		    Select<Width>(Alpha, X[0], ScatterChannels<Width, 0, 0>(RGB[0], RGB[1], Lanes)),
		    Select<Width>(Alpha, X[1], ScatterChannels<Width, 1, 0>(RGB[0], RGB[1], Lanes)),
		    Select<Width>(Alpha, X[2], ScatterChannels<Width, 2, 1>(RGB[1], RGB[2], Lanes)),
		    Select<Width>(Alpha, X[3], ScatterChannels<Width, 3, 1>(RGB[1], RGB[2], Lanes)),
		};
		std::memcpy(Out + I, Y, sizeof(Y));
	}
	const TMask<Width> Channels = ~Alpha;
	for (; I + Width <= Floats; I += Width)
	{
		TFloat<Width> X;
		std::memcpy(&X, In + I, sizeof(X));
		const TFloat<Width> Y = Select<Width>(Alpha, X, Curve(X, Channels));
		std::memcpy(Out + I, &Y, sizeof(Y));
	}
	if (I < Floats)
	{
		TFloat<Width> X{};
		std::memcpy(&X, In + I, (Floats - I) * sizeof(float));
		const TFloat<Width> Y = Select<Width>(Alpha, X, Curve(X, Channels & FirstLanes<Width>(Floats - I)));
		std::memcpy(Out + I, &Y, (Floats - I) * sizeof(float));
	}
}

/// The identity moves bits: one block move, in place a no-op.
template <typename TElement>
void MoveOver(const TElement* In, TElement* Out, std::size_t Count)
{
	if (In != Out)
	{
		std::memmove(Out, In, Count * sizeof(TElement));
	}
}

template <int Width>
struct TLaneCurvePair
{
	TLaneCurve<Width> Encode;
	TLaneCurve<Width> Decode;
};

/// Indexed like TransferCurveTable; the identity rows are null (block moves).
template <int Width>
inline constexpr TLaneCurvePair<Width> LaneCurveTable[] = {
    /* None          */ {nullptr, nullptr},
    /* Linear        */ {nullptr, nullptr},
    /* SRGB          */ {&SRGBEncode<Width>, &SRGBDecode<Width>},
    /* ST2084        */ {&ST2084Encode<Width>, &ST2084Decode<Width>},
    /* Gamma22       */ {&Gamma22Encode<Width>, &Gamma22Decode<Width>},
    /* BT1886        */ {&BT1886Encode<Width>, &BT1886Decode<Width>},
    /* Gamma26       */ {&Gamma26Encode<Width>, &Gamma26Decode<Width>},
    /* Cineon        */ {&CodeLogEncode<Width, Cineon>, &CodeLogDecode<Width, Cineon>},
    /* RedLog        */ {&CodeLogEncode<Width, RedLog>, &CodeLogDecode<Width, RedLog>},
    /* RedLog3G10    */ {&RedLog3G10Encode<Width>, &RedLog3G10Decode<Width>},
    /* SonySLog1     */ {&SonySLog1Encode<Width>, &SonySLog1Decode<Width>},
    /* SonySLog2     */ {&SonySLog2Encode<Width>, &SonySLog2Decode<Width>},
    /* SonySLog3     */ {&SonySLog3Encode<Width>, &SonySLog3Decode<Width>},
    /* ArriLogC3     */ {&ArriLogC3Encode<Width>, &ArriLogC3Decode<Width>},
    /* CanonLog      */ {&CanonLogEncode<Width>, &CanonLogDecode<Width>},
    /* GoProProtune  */ {&GoProProtuneEncode<Width>, &GoProProtuneDecode<Width>},
    /* PanasonicVLog */ {&PanasonicVLogEncode<Width>, &PanasonicVLogDecode<Width>},
};

template <int Width, TLaneCurve<Width> Encode, TLaneCurve<Width> Decode>
constexpr FTransferSpanCurves MakeSpanCurves()
{
	if constexpr (Encode == nullptr)
	{
		return {&MoveOver<float>, &MoveOver<float>, &MoveOver<FLinearColor>, &MoveOver<FLinearColor>};
	}
	else
	{
		return {&CurveOverValues<Width, Encode>, &CurveOverValues<Width, Decode>, &CurveOverColors<Width, Encode>,
		        &CurveOverColors<Width, Decode>};
	}
}

template <int Width, std::size_t... Index>
constexpr std::array<FTransferSpanCurves, sizeof...(Index)> MakeSpanTable(std::index_sequence<Index...>)
{
	return {{MakeSpanCurves<Width, LaneCurveTable<Width>[Index].Encode, LaneCurveTable<Width>[Index].Decode>()...}};
}

/// The span loops of every encoding on vectors of Width floats.
template <int Width>
constexpr std::array<FTransferSpanCurves, static_cast<unsigned>(EEncoding::Max)> MakeSpanTable()
{
	static_assert(std::size(LaneCurveTable<Width>) == static_cast<unsigned>(EEncoding::Max), "one row per EEncoding");
	return MakeSpanTable<Width>(std::make_index_sequence<static_cast<unsigned>(EEncoding::Max)>());
}

#undef VESK_LANES_INLINE
}  // namespace CurveLanes
}  // namespace
}  // namespace Vesk::Color::Private
