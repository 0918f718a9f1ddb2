// The transfer curves' span loops on SSE2: the lane curves of
// TransferCurveLanes.h on vectors of 4 floats (four lanes, the x86-64 baseline).
#include "TransferSpanKernels.h"

#if VESK_COLOR_X86_KERNELS
// GCC notes that vectors wider than the baseline change the calling
// convention (every function taking one here is inlined or local), and GCC 12
// warns inside its own AVX-512 gather intrinsics, which pass a deliberately
// undefined register as the unused merge source.
#	if defined(__GNUC__) && !defined(__clang__)
#		pragma GCC diagnostic push
#		pragma GCC diagnostic ignored "-Wpsabi"
#		pragma GCC diagnostic ignored "-Wuninitialized"
#		pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#	endif
#	define VESK_LANES_TARGET __attribute__((target("sse2")))
#	include "TransferCurveLanes.h"

namespace Vesk::Color::Private
{
constinit const FTransferSpanTable TransferSpanTableSSE2 = CurveLanes::MakeSpanTable<4>();
}  // namespace Vesk::Color::Private

#	if defined(__GNUC__) && !defined(__clang__)
#		pragma GCC diagnostic pop
#	endif
#endif
