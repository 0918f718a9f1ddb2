// The transfer curves over lanes: the definitions of
// TransferCurveDefinitions.h instantiated on vectors of Width floats, and the
// span loops built on them.
//
// Each lane gives exactly the bits of the scalar curve, because a lane runs
// the same single-precision operations on the same operands in the same
// order: both are the same formula (the build forbids contraction into fused
// multiply-add), a branch becomes a lane mask from the same ordered
// comparison (NaN fails it and takes the "otherwise" side), and each powf or
// logf of a formula is one call of PowLanes, ExpLanes or LogLanes, which give
// the scalar function's result in every lane that asks for it. Both sides of
// a branch are evaluated; a lane's mask decides which one it keeps, and the
// power or logarithm of a side is asked for only in the lanes that keep that
// side.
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
#include <type_traits>
#include <utility>

#include "Curves/TransferCurveDefinitions.h"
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

/// The primitives of the definitions (TransferCurveDefinitions.h) on
/// vectors of Width floats. Active marks the lanes whose result is used (the
/// others may hold anything): a power or logarithm is exact in those lanes
/// only, and a branch narrows it to the lanes that keep each side.
template <int Width>
struct TLaneCurveOps
{
	using FFloat = TFloat<Width>;
	using FMask = TMask<Width>;

	FMask Active;

	VESK_LANES_INLINE FFloat Pow(FFloat X, float Exponent) const { return PowLanes<Width>(X, Splat(Exponent), Active); }
	VESK_LANES_INLINE FFloat Exp(float Base, FFloat Y) const { return ExpLanes<Width>(Base, Y, Active); }
	VESK_LANES_INLINE FFloat Log(FFloat X) const { return LogLanes<Width>(X, Active); }
	VESK_LANES_INLINE static FFloat Abs(FFloat X) { return CurveLanes::Abs<Width>(X); }
	VESK_LANES_INLINE static FFloat Splat(float Value) { return CurveLanes::Splat<Width>(Value); }
	VESK_LANES_INLINE static FFloat Choose(FMask Condition, FFloat A, FFloat B)
	{
		return Select<Width>(Condition, A, B);
	}

	template <typename TThen, typename TElse>
	VESK_LANES_INLINE FFloat If(FMask Condition, TThen Then, TElse Else) const
	{
		return Select<Width>(Condition, Then(TLaneCurveOps{Condition & Active}),
		                     Else(TLaneCurveOps{~Condition & Active}));
	}
};

// A lane curve: the curve at X in every lane; Active marks the lanes whose
// result is used (the others may hold anything).
template <int Width>
using TLaneCurve = TFloat<Width> (*)(TFloat<Width> X, TMask<Width> Active);

template <int Width, typename TDefinition>
VESK_LANES_INLINE TFloat<Width> EncodeLanes(TFloat<Width> X, TMask<Width> Active)
{
	return TDefinition::Encode(TLaneCurveOps<Width>{Active}, X);
}

template <int Width, typename TDefinition>
VESK_LANES_INLINE TFloat<Width> DecodeLanes(TFloat<Width> X, TMask<Width> Active)
{
	return TDefinition::Decode(TLaneCurveOps<Width>{Active}, X);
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

template <int Width, typename TDefinition>
constexpr FTransferSpanCurves MakeSpanCurves()
{
	if constexpr (std::is_same_v<TDefinition, CurveDefinitions::FIdentityCurve>)
	{
		return {&MoveOver<float>, &MoveOver<float>, &MoveOver<FLinearColor>, &MoveOver<FLinearColor>};
	}
	else
	{
		return {&CurveOverValues<Width, &EncodeLanes<Width, TDefinition>>,
		        &CurveOverValues<Width, &DecodeLanes<Width, TDefinition>>,
		        &CurveOverColors<Width, &EncodeLanes<Width, TDefinition>>,
		        &CurveOverColors<Width, &DecodeLanes<Width, TDefinition>>};
	}
}

template <int Width, typename... TDefinition>
constexpr std::array<FTransferSpanCurves, sizeof...(TDefinition)>
MakeSpanTable(CurveDefinitions::TCurveList<TDefinition...>)
{
	return {{MakeSpanCurves<Width, TDefinition>()...}};
}

/// The span loops of every encoding on vectors of Width floats, in the order
/// of the definitions (EEncoding's).
template <int Width>
constexpr std::array<FTransferSpanCurves, static_cast<unsigned>(EEncoding::Max)> MakeSpanTable()
{
	return MakeSpanTable<Width>(CurveDefinitions::FTransferCurveDefinitions{});
}

#undef VESK_LANES_INLINE
}  // namespace CurveLanes
}  // namespace
}  // namespace Vesk::Color::Private
