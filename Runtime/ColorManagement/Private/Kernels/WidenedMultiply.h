// The product of one widened color (four doubles in the ring, WidenedRing.h)
// and a transform's rows, shared by the AVX2 and AVX-512 kernels: each
// channel is broadcast from memory across a register and multiplies a whole
// row, one color per 256-bit register of doubles.
//
// The intrinsics need the caller's instruction set, so the including file
// names it first: #define VESK_WIDENED_MULTIPLY_TARGET "avx2" (or
// "avx512f,avx512vl", where the broadcasts become embedded operands of the
// multiplies). The function is compiled for that target in each file.
#pragma once

#ifndef VESK_WIDENED_MULTIPLY_TARGET
#	error "define VESK_WIDENED_MULTIPLY_TARGET to the including kernel's target before including WidenedMultiply.h"
#endif

#include <immintrin.h>

namespace Vesk::Color::Private
{

namespace
{
// Separate multiply and add, in row order: ((R*M0 + G*M1) + B*M2) + A*M3;
// cvtpd2ps rounds to nearest under the default MXCSR, as static_cast<float>,
// once per channel. bStream stores the same four floats with a streaming
// store (Dst 16-byte aligned).
template <bool bStream>
__attribute__((target(VESK_WIDENED_MULTIPLY_TARGET), always_inline)) inline void
Multiply(const double* Color, const __m256d (&Rows)[4], float* Dst)
{
	__m256d Sum = _mm256_add_pd(_mm256_mul_pd(_mm256_broadcast_sd(Color + 0), Rows[0]),
	                            _mm256_mul_pd(_mm256_broadcast_sd(Color + 1), Rows[1]));
	Sum = _mm256_add_pd(Sum, _mm256_mul_pd(_mm256_broadcast_sd(Color + 2), Rows[2]));
	Sum = _mm256_add_pd(Sum, _mm256_mul_pd(_mm256_broadcast_sd(Color + 3), Rows[3]));
	if constexpr (bStream)
		_mm_stream_ps(Dst, _mm256_cvtpd_ps(Sum));
	else
		_mm_storeu_ps(Dst, _mm256_cvtpd_ps(Sum));
}
}  // namespace

}  // namespace Vesk::Color::Private
