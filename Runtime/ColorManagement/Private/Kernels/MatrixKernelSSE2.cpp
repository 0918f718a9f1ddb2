// SSE2 kernel (the x86-64 baseline): each color as two 128-bit halves of
// doubles, (R, G) and (B, A); each matrix row split the same way.
#include "Kernels/MatrixKernels.h"

#if VESK_COLOR_X86_KERNELS
#	include <emmintrin.h>

namespace Vesk::Color::Private
{

namespace
{
template <bool bStream>
__attribute__((target("sse2"), always_inline)) inline void Apply(const FMatrixElements& M, const FLinearColor* In,
                                                                 FLinearColor* Out, std::size_t Count)
{
	__m128d RowLo[4], RowHi[4];
	for (int I = 0; I < 4; ++I)
	{
		RowLo[I] = _mm_loadu_pd(&M[I][0]);
		RowHi[I] = _mm_loadu_pd(&M[I][2]);
	}
	const float* Src = &In->R;
	float* Dst = &Out->R;
	for (std::size_t I = 0; I < Count; ++I, Src += 4, Dst += 4)
	{
		const __m128 Color = _mm_loadu_ps(Src);
		// cvtps2pd widens exactly, as static_cast<double> does.
		const __m128d RG = _mm_cvtps_pd(Color);
		const __m128d BA = _mm_cvtps_pd(_mm_movehl_ps(Color, Color));
		const __m128d R = _mm_unpacklo_pd(RG, RG);
		const __m128d G = _mm_unpackhi_pd(RG, RG);
		const __m128d B = _mm_unpacklo_pd(BA, BA);
		const __m128d A = _mm_unpackhi_pd(BA, BA);
		// Separate multiply and add, in row order: ((R*M0 + G*M1) + B*M2) + A*M3.
		__m128d Lo = _mm_add_pd(_mm_mul_pd(R, RowLo[0]), _mm_mul_pd(G, RowLo[1]));
		__m128d Hi = _mm_add_pd(_mm_mul_pd(R, RowHi[0]), _mm_mul_pd(G, RowHi[1]));
		Lo = _mm_add_pd(Lo, _mm_mul_pd(B, RowLo[2]));
		Hi = _mm_add_pd(Hi, _mm_mul_pd(B, RowHi[2]));
		Lo = _mm_add_pd(Lo, _mm_mul_pd(A, RowLo[3]));
		Hi = _mm_add_pd(Hi, _mm_mul_pd(A, RowHi[3]));
		// cvtpd2ps rounds to nearest under the default MXCSR, as static_cast<float>.
		const __m128 Result = _mm_movelh_ps(_mm_cvtpd_ps(Lo), _mm_cvtpd_ps(Hi));
		if constexpr (bStream)
			_mm_stream_ps(Dst, Result);  // Dst 16-byte aligned
		else
			_mm_storeu_ps(Dst, Result);
	}
}
}  // namespace

__attribute__((target("sse2"))) void MatrixKernelSSE2(const FMatrixElements& M, const FLinearColor* In,
                                                      FLinearColor* Out, std::size_t Count)
{
	Apply<false>(M, In, Out, Count);
}

__attribute__((target("sse2"))) void MatrixKernelSSE2Streaming(const FMatrixElements& M, const FLinearColor* In,
                                                               FLinearColor* Out, std::size_t Count)
{
	Apply<true>(M, In, Out, Count);
}

}  // namespace Vesk::Color::Private
#endif
