// Kernels: per-instruction-set loops over runs of colors (matrix, span curves, streaming stores) and the path choice.
//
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
using FMatrixKernel = void (*)(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);

/// The kernels of one path: Normal as FMatrixKernel says; Streaming the same
/// bits written with streaming stores (StreamingStores.h), for In and Out that
/// do not overlap and Out 16-byte aligned. The caller ends a run of
/// streaming calls with EndStreaming.
struct FMatrixKernels
{
	FMatrixKernel Normal;
	FMatrixKernel Streaming;
};

void MatrixKernelScalar(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);

#if defined(__x86_64__) || defined(__i386__)
#	define VESK_COLOR_X86_KERNELS 1
void MatrixKernelScalarStreaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out,
                                 std::size_t Count);
void MatrixKernelSSE2(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void MatrixKernelSSE2Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void MatrixKernelAVX2(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void MatrixKernelAVX2Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void MatrixKernelAVX512(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count);
void MatrixKernelAVX512Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out,
                                 std::size_t Count);
#else
#	define VESK_COLOR_X86_KERNELS 0
#endif

/// The kernels of the path in effect (see SimdPath.h), read with one load.
const FMatrixKernels& GetMatrixKernels();

/// The normal kernel of the path in effect.
inline FMatrixKernel GetMatrixKernel() { return GetMatrixKernels().Normal; }

}  // namespace Vesk::Color::Private
