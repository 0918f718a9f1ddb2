// The body of each instruction set's span-curve file: the lane curves of
// TransferCurveLanes.h compiled under that file's target attribute, and the
// span table they make. The including file defines VESK_LANES_TARGET (the
// target attribute), VESK_LANES_WIDTH (floats per vector) and
// VESK_LANES_TABLE (the table's name, declared in TransferSpanKernels.h).
#if !defined(VESK_LANES_TARGET) || !defined(VESK_LANES_WIDTH) || !defined(VESK_LANES_TABLE)
#	error "define VESK_LANES_TARGET, VESK_LANES_WIDTH and VESK_LANES_TABLE before including TransferSpanKernelBody.h"
#endif

// GCC notes that vectors wider than the baseline change the calling
// convention (every function taking one here is inlined or local), and GCC 12
// warns inside its own AVX-512 gather intrinsics, which pass a deliberately
// undefined register as the unused merge source.
#if defined(__GNUC__) && !defined(__clang__)
#	pragma GCC diagnostic push
#	pragma GCC diagnostic ignored "-Wpsabi"
#	pragma GCC diagnostic ignored "-Wuninitialized"
#	pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include "Curves/TransferCurveLanes.h"

namespace Vesk::Color::Private
{
constinit const FTransferSpanTable VESK_LANES_TABLE = CurveLanes::MakeSpanTable<VESK_LANES_WIDTH>();
}  // namespace Vesk::Color::Private

#if defined(__GNUC__) && !defined(__clang__)
#	pragma GCC diagnostic pop
#endif
