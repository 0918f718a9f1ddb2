// AVX2 kernel: one color per 256-bit register of doubles; each channel is
// broadcast across a register and multiplies a whole matrix row.
#include "ApplyKernels.h"

#if VESK_COLOR_X86_KERNELS
#  include <immintrin.h>

namespace Vesk::Color::Private
{

__attribute__((target("avx2"))) void ApplyAVX2(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out,
                                               std::size_t Count)
{
	const __m256d Row0 = _mm256_loadu_pd(M[0]);
	const __m256d Row1 = _mm256_loadu_pd(M[1]);
	const __m256d Row2 = _mm256_loadu_pd(M[2]);
	const __m256d Row3 = _mm256_loadu_pd(M[3]);
	const float* Src = &In->R;
	float* Dst = &Out->R;
	for (std::size_t I = 0; I < Count; ++I, Src += 4, Dst += 4)
	{
		const __m256d Color = _mm256_cvtps_pd(_mm_loadu_ps(Src));
		const __m256d R = _mm256_permute4x64_pd(Color, 0x00);
		const __m256d G = _mm256_permute4x64_pd(Color, 0x55);
		const __m256d B = _mm256_permute4x64_pd(Color, 0xAA);
		const __m256d A = _mm256_permute4x64_pd(Color, 0xFF);
		// Separate multiply and add, in row order: ((R*M0 + G*M1) + B*M2) + A*M3.
		__m256d Sum = _mm256_add_pd(_mm256_mul_pd(R, Row0), _mm256_mul_pd(G, Row1));
		Sum = _mm256_add_pd(Sum, _mm256_mul_pd(B, Row2));
		Sum = _mm256_add_pd(Sum, _mm256_mul_pd(A, Row3));
		_mm_storeu_ps(Dst, _mm256_cvtpd_ps(Sum));
	}
}

}  // namespace Vesk::Color::Private
#endif
