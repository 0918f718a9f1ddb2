// AVX-512F kernel: two colors per 512-bit register of doubles, each 256-bit
// half holding one color; an odd last color goes through the AVX2 kernel,
// which gives the same bits.
#include "ApplyKernels.h"

#if VESK_COLOR_X86_KERNELS
// GCC 12 warns inside its own AVX-512 header: the intrinsics pass a
// deliberately undefined register as the unused merge source.
#  if defined(__GNUC__) && !defined(__clang__)
#    pragma GCC diagnostic push
#    pragma GCC diagnostic ignored "-Wuninitialized"
#    pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#  endif
#  include <immintrin.h>

namespace Vesk::Color::Private
{

__attribute__((target("avx512f"))) void ApplyAVX512(const FMatrixElements& M, const FLinearColor* In,
                                                    FLinearColor* Out, std::size_t Count)
{
	// Each row twice, once per half.
	const __m512d Row0 = _mm512_broadcast_f64x4(_mm256_loadu_pd(M[0]));
	const __m512d Row1 = _mm512_broadcast_f64x4(_mm256_loadu_pd(M[1]));
	const __m512d Row2 = _mm512_broadcast_f64x4(_mm256_loadu_pd(M[2]));
	const __m512d Row3 = _mm512_broadcast_f64x4(_mm256_loadu_pd(M[3]));
	const float* Src = &In->R;
	float* Dst = &Out->R;
	std::size_t I = 0;
	for (; I + 2 <= Count; I += 2, Src += 8, Dst += 8)
	{
		const __m512d Colors = _mm512_cvtps_pd(_mm256_loadu_ps(Src));
		// vpermpd with an immediate picks within each 256-bit half: R of
		// each color across its own half, then G, B and A.
		const __m512d R = _mm512_permutex_pd(Colors, 0x00);
		const __m512d G = _mm512_permutex_pd(Colors, 0x55);
		const __m512d B = _mm512_permutex_pd(Colors, 0xAA);
		const __m512d A = _mm512_permutex_pd(Colors, 0xFF);
		// Separate multiply and add, in row order: ((R*M0 + G*M1) + B*M2) + A*M3.
		__m512d Sum = _mm512_add_pd(_mm512_mul_pd(R, Row0), _mm512_mul_pd(G, Row1));
		Sum = _mm512_add_pd(Sum, _mm512_mul_pd(B, Row2));
		Sum = _mm512_add_pd(Sum, _mm512_mul_pd(A, Row3));
		_mm256_storeu_ps(Dst, _mm512_cvtpd_ps(Sum));
	}
	if (I < Count)
	{
		ApplyAVX2(M, In + I, Out + I, Count - I);
	}
}

}  // namespace Vesk::Color::Private

#  if defined(__GNUC__) && !defined(__clang__)
#    pragma GCC diagnostic pop
#  endif
#endif
