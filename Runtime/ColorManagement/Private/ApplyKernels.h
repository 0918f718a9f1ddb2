// Loops that multiply runs of colors by a transform's matrix, one per
// instruction set. Every kernel gives, for each color, exactly the bits of
// MultiplyRowColor: the four channels widened to double, the sixteen products
// formed, each column summed in row order ((R*M0j + G*M1j) + B*M2j) + A*M3j
// with a separate multiply and add (never fused), and one rounding to single
// precision per channel. Only the number of colors per instruction differs.
#pragma once

#include <cstddef>

#include "Math/LinearColor.h"
#include "SimdPath.h"

namespace Vesk::Color::Private
{

using FMatrixElements = double[4][4];

/// Out[I] = In[I] x M for I in [0, Count). In and Out are either the same
/// memory or do not overlap; neither needs more than the alignment of a float.
using FApplyKernel = void (*)(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);

/// The kernels of one path: Normal as FApplyKernel says; Streaming the same
/// bits written with streaming stores (StreamingStores.h), for In and Out that
/// do not overlap and Out 16-byte aligned. The caller ends a run of
/// streaming calls with EndStreaming.
struct FApplyKernels
{
	FApplyKernel Normal;
	FApplyKernel Streaming;
};

void ApplyScalar(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);

#if defined(__x86_64__) || defined(__i386__)
#	define VESK_COLOR_X86_KERNELS 1
void ApplyScalarStreaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void ApplySSE2(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void ApplySSE2Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void ApplyAVX2(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void ApplyAVX2Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void ApplyAVX512(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void ApplyAVX512Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
#else
#	define VESK_COLOR_X86_KERNELS 0
#endif

/// The kernels of the path in effect (see SimdPath.h), read with one load.
const FApplyKernels& GetApplyKernels();

/// The normal kernel of the path in effect.
inline FApplyKernel GetApplyKernel() { return GetApplyKernels().Normal; }

}  // namespace Vesk::Color::Private
