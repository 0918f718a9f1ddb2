// AVX-512 kernel (F and VL). Colors are widened two per 512-bit conversion
// into the ring (WidenedRing.h); each product then takes its channels from
// the ring as embedded broadcast operands of 256-bit multiplies, one color per
// register (WidenedMultiply.h). On processors that split 512-bit arithmetic
// into two 256-bit halves this beats two colors per 512-bit register, which
// needs a shuffle per channel.
#include "Kernels/MatrixKernels.h"
#include "Kernels/WidenedRing.h"

#if VESK_COLOR_X86_KERNELS
// GCC 12 warns inside its own AVX-512 header: the intrinsics pass a
// deliberately undefined register as the unused merge source.
#	if defined(__GNUC__) && !defined(__clang__)
#		pragma GCC diagnostic push
#		pragma GCC diagnostic ignored "-Wuninitialized"
#		pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#	endif
#	include <immintrin.h>

#	define VESK_WIDENED_MULTIPLY_TARGET "avx512f,avx512vl"
#	include "Kernels/WidenedMultiply.h"

namespace Vesk::Color::Private
{

namespace
{
// Widens colors [Next, End) into the ring, two per 512-bit conversion; Next
// stays even until the last color, so a pair never wraps around the ring.
__attribute__((target("avx512f,avx512vl"), always_inline)) inline void Widen(FWidenedRing& Ring, const float* Src,
                                                                             std::size_t& Next, std::size_t End)
{
	for (; Next + 2 <= End; Next += 2)
		_mm512_store_pd(Ring.At(Next), _mm512_cvtps_pd(_mm256_loadu_ps(Src + 4 * Next)));
	if (Next < End)
	{
		_mm256_store_pd(Ring.At(Next), _mm256_cvtps_pd(_mm_loadu_ps(Src + 4 * Next)));
		++Next;
	}
}

template <bool bStream>
__attribute__((target("avx512f,avx512vl"), always_inline)) inline void
Apply(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count)
{
	const __m256d Rows[4] = {_mm256_loadu_pd(M[0]), _mm256_loadu_pd(M[1]), _mm256_loadu_pd(M[2]),
	                         _mm256_loadu_pd(M[3])};
	const float* Src = &In->R;
	float* Dst = &Out->R;
	FWidenedRing Ring;

	// Every color is widened (read) before its product is stored (in place).
	std::size_t Widened = 0;
	Widen(Ring, Src, Widened, Count < WidenAhead ? Count : WidenAhead);
	std::size_t I = 0;
	for (; I + WidenAhead + 2 <= Count; I += 2)
	{
		// Widened == I + WidenAhead here: one pair in, two products out.
		_mm512_store_pd(Ring.At(Widened), _mm512_cvtps_pd(_mm256_loadu_ps(Src + 4 * Widened)));
		Widened += 2;
		Multiply<bStream>(Ring.At(I), Rows, Dst + 4 * I);
		Multiply<bStream>(Ring.At(I + 1), Rows, Dst + 4 * I + 4);
	}
	// At most WidenAhead + 1 colors are left: all of them fit in the ring.
	Widen(Ring, Src, Widened, Count);
	for (; I < Count; ++I)
		Multiply<bStream>(Ring.At(I), Rows, Dst + 4 * I);
}
}  // namespace

__attribute__((target("avx512f,avx512vl"))) void MatrixKernelAVX512(const FMatrixElements& M, const FLinearColor* In,
                                                                    FLinearColor* Out, std::size_t Count)
{
	Apply<false>(M, In, Out, Count);
}

__attribute__((target("avx512f,avx512vl"))) void
MatrixKernelAVX512Streaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count)
{
	Apply<true>(M, In, Out, Count);
}

}  // namespace Vesk::Color::Private

#	if defined(__GNUC__) && !defined(__clang__)
#		pragma GCC diagnostic pop
#	endif
#endif
