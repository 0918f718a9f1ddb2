// The transfer curves' span loops on SSE2: the lane curves of
// TransferCurveLanes.h on vectors of 4 floats (four lanes, the x86-64 baseline).
#include "Kernels/TransferSpanKernels.h"

#if VESK_COLOR_X86_KERNELS
#	define VESK_LANES_TARGET __attribute__((target("sse2")))
#	define VESK_LANES_WIDTH 4
#	define VESK_LANES_TABLE TransferSpanTableSSE2
#	include "Kernels/TransferSpanKernelBody.h"
#endif
