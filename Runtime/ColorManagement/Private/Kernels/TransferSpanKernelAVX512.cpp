// The transfer curves' span loops on AVX512: the lane curves of
// TransferCurveLanes.h on vectors of 16 floats (sixteen lanes (AVX-512F and VL)).
#include "Kernels/TransferSpanKernels.h"

#if VESK_COLOR_X86_KERNELS
#	define VESK_LANES_TARGET __attribute__((target("avx512f,avx512vl")))
#	define VESK_LANES_WIDTH 16
#	define VESK_LANES_TABLE TransferSpanTableAVX512
#	include "Kernels/TransferSpanKernelBody.h"
#endif
