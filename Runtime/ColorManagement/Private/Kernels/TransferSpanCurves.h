// The span loops of the transfer curves: one loop per encoding and
// direction, over values or over colors, each instantiated on one curve of
// TransferCurveTable. The table is instantiated in TransferCurves.cpp, where
// the curve bodies are visible, so the call in the loop is a direct call that
// flatten inlines: no function pointer or callable per element, and the same
// curve code, hence the same bits, as the scalar forms. These are the loops of
// the scalar path (and of every path when the curves use the C library's
// powf/logf); the vectorised loops of the other paths, with the same bits,
// are in TransferSpanKernels.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "Curves/TransferCurves.h"

namespace Vesk::Color::Private
{

/// One curve over a run of values or colors, the curve inlined into the loop.
/// In and Out are the same memory or do not overlap. Colors take the curve on
/// R, then G, then B, with alpha copied bit for bit.
using FValueSpanCurve = void (*)(const float* In, float* Out, std::size_t Count);
using FColorSpanCurve = void (*)(const FLinearColor* In, FLinearColor* Out, std::size_t Count);

/// The loops of one encoding, each built on the curve TransferCurveTable
/// gives for that encoding and direction.
struct FTransferSpanCurves
{
	FValueSpanCurve EncodeValues;
	FValueSpanCurve DecodeValues;
	FColorSpanCurve EncodeColors;
	FColorSpanCurve DecodeColors;
};

/// Indexed like TransferCurveTable, and derived from it.
extern const std::array<FTransferSpanCurves, static_cast<unsigned>(EEncoding::Max)> TransferSpanTable;

template <FTransferCurve Curve>
[[gnu::flatten]] inline void CurveOverValues(const float* In, float* Out, std::size_t Count)
{
	if constexpr (Curve == &IdentityCurve)
	{
		// The identity moves bits: one block move, in place a no-op.
		if (In != Out)
		{
			std::memmove(Out, In, Count * sizeof(float));
		}
		return;
	}
	for (std::size_t I = 0; I < Count; ++I)
	{
		Out[I] = Curve(In[I]);
	}
}

template <FTransferCurve Curve>
[[gnu::flatten]] inline void CurveOverColors(const FLinearColor* In, FLinearColor* Out, std::size_t Count)
{
	if constexpr (Curve == &IdentityCurve)
	{
		if (In != Out)
		{
			std::memmove(Out, In, Count * sizeof(FLinearColor));
		}
		return;
	}
	for (std::size_t I = 0; I < Count; ++I)
	{
		// The whole color is read before any channel is written (in place).
		const FLinearColor Color = In[I];
		FLinearColor Result;
		Result.R = Curve(Color.R);
		Result.G = Curve(Color.G);
		Result.B = Curve(Color.B);
		Result.A = Color.A;
		Out[I] = Result;
	}
}

template <std::size_t... Index>
constexpr std::array<FTransferSpanCurves, sizeof...(Index)> MakeTransferSpanTable(std::index_sequence<Index...>)
{
	return {
	    {{&CurveOverValues<TransferCurveTable[Index].Encode>, &CurveOverValues<TransferCurveTable[Index].Decode>,
	      &CurveOverColors<TransferCurveTable[Index].Encode>, &CurveOverColors<TransferCurveTable[Index].Decode>}...}};
}

/// The loops of every encoding, in TransferCurveTable's order.
constexpr std::array<FTransferSpanCurves, static_cast<unsigned>(EEncoding::Max)> MakeTransferSpanTable()
{
	return MakeTransferSpanTable(std::make_index_sequence<static_cast<unsigned>(EEncoding::Max)>());
}

}  // namespace Vesk::Color::Private
