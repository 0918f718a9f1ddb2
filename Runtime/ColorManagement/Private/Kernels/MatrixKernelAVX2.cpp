// AVX2 kernel: one color per 256-bit register of doubles. Each color is
// widened into the ring (WidenedRing.h), then each channel is broadcast from
// it across a register and multiplies a whole matrix row (WidenedMultiply.h).
#include "Kernels/MatrixKernels.h"
#include "Kernels/WidenedRing.h"

#if VESK_COLOR_X86_KERNELS
#	include <immintrin.h>

#	define VESK_WIDENED_MULTIPLY_TARGET "avx2"
#	include "Kernels/WidenedMultiply.h"

namespace Vesk::Color::Private
{

namespace
{
__attribute__((target("avx2"), always_inline)) inline void Widen(FWidenedRing& Ring, const float* Src,
                                                                 std::size_t Index)
{
	// cvtps2pd widens exactly, as static_cast<double> does.
	_mm256_store_pd(Ring.At(Index), _mm256_cvtps_pd(_mm_loadu_ps(Src + 4 * Index)));
}

template <bool bStream>
__attribute__((target("avx2"), always_inline)) inline void Apply(const FMatrixElements& M, const FLinearColor* In,
                                                                 FLinearColor* Out, std::size_t Count)
{
	const __m256d Rows[4] = {_mm256_loadu_pd(M[0]), _mm256_loadu_pd(M[1]), _mm256_loadu_pd(M[2]),
	                         _mm256_loadu_pd(M[3])};
	const float* Src = &In->R;
	float* Dst = &Out->R;
	FWidenedRing Ring;
	// Every color is widened (read) before its product is stored (in place).
	const std::size_t Ahead = Count < WidenAhead ? Count : WidenAhead;
	for (std::size_t I = 0; I < Ahead; ++I)
		Widen(Ring, Src, I);
	std::size_t I = 0;
	for (; I + WidenAhead < Count; ++I)
	{
		Widen(Ring, Src, I + WidenAhead);
		Multiply<bStream>(Ring.At(I), Rows, Dst + 4 * I);
	}
	for (; I < Count; ++I)
		Multiply<bStream>(Ring.At(I), Rows, Dst + 4 * I);
}
}  // namespace

__attribute__((target("avx2"))) void MatrixKernelAVX2(const FMatrixElements& M, const FLinearColor* In,
                                                      FLinearColor* Out, std::size_t Count)
{
	Apply<false>(M, In, Out, Count);
}

__attribute__((target("avx2"))) void MatrixKernelAVX2Streaming(const FMatrixElements& M, const FLinearColor* In,
                                                               FLinearColor* Out, std::size_t Count)
{
	Apply<true>(M, In, Out, Count);
}

}  // namespace Vesk::Color::Private
#endif
