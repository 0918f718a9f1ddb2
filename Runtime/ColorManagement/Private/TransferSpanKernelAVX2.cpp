// The transfer curves' span loops on AVX2: the lane curves of
// TransferCurveLanes.h on vectors of 8 floats (eight lanes).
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
#	define VESK_LANES_TARGET __attribute__((target("avx2")))
#	include "TransferCurveLanes.h"

namespace Vesk::Color::Private
{
constinit const FTransferSpanTable TransferSpanTableAVX2 = CurveLanes::MakeSpanTable<8>();
}  // namespace Vesk::Color::Private

#	if defined(__GNUC__) && !defined(__clang__)
#		pragma GCC diagnostic pop
#	endif
#endif
