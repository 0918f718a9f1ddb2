// Choice of the instruction-set path of the span forms: detected once,
// narrowed by VESK_COLOR_SIMD or by SetSimdPath, read with one atomic load.
#include "SimdPath.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <strings.h>

#include "ApplyKernels.h"
#include "TransferCurveMath.h"
#include "TransferSpanKernels.h"

namespace Vesk::Color
{
namespace
{

constexpr unsigned PathCount = 4;

// Indexed by ESimdPath. A path the build has no kernel for runs the scalar
// one; it is never chosen, because GetSupportedSimdPath caps it away.
constexpr std::array<Private::FApplyKernel, PathCount> ApplyKernels = {
    &Private::ApplyScalar,
#if VESK_COLOR_X86_KERNELS
    &Private::ApplySSE2,
    &Private::ApplyAVX2,
    &Private::ApplyAVX512,
#else
    &Private::ApplyScalar,
    &Private::ApplyScalar,
    &Private::ApplyScalar,
#endif
};
static_assert(ApplyKernels.size() == static_cast<unsigned>(ESimdPath::AVX512) + 1, "one kernel per path");

// The transfer curves' span loops, indexed by ESimdPath like ApplyKernels.
// Curves on the C library's powf and logf have no vector form that rounds as
// they do: every path runs the scalar loops.
constexpr std::array<const Private::FTransferSpanTable*, PathCount> TransferSpanTables = {
    &Private::TransferSpanTable,
#if VESK_COLOR_X86_KERNELS && !VESK_COLOR_LIBM_CURVES
    &Private::TransferSpanTableSSE2,
    &Private::TransferSpanTableAVX2,
    &Private::TransferSpanTableAVX512,
#else
    &Private::TransferSpanTable,
    &Private::TransferSpanTable,
    &Private::TransferSpanTable,
#endif
};

// The names VESK_COLOR_SIMD accepts, indexed by ESimdPath.
constexpr std::array<const char*, PathCount> PathNames = {"scalar", "sse2", "avx2", "avx512"};

ESimdPath DetectSupportedPath()
{
#if VESK_COLOR_X86_KERNELS
	// The run-time library also checks that the operating system saves the
	// wider registers (XGETBV), not only that the processor has them.
	__builtin_cpu_init();
	if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl"))
		return ESimdPath::AVX512;
	if (__builtin_cpu_supports("avx2"))
		return ESimdPath::AVX2;
	if (__builtin_cpu_supports("sse2"))
		return ESimdPath::SSE2;
#endif
	return ESimdPath::Scalar;
}

ESimdPath Cap(ESimdPath Requested)
{
	const ESimdPath Supported = GetSupportedSimdPath();
	return static_cast<uint8>(Requested) < static_cast<uint8>(Supported) ? Requested : Supported;
}

ESimdPath PathFromEnvironment()
{
	if (const char* Value = std::getenv("VESK_COLOR_SIMD"))
	{
		for (unsigned Path = 0; Path < PathCount; ++Path)
		{
			if (strcasecmp(Value, PathNames[Path]) == 0)
				return Cap(static_cast<ESimdPath>(Path));
		}
	}
	return GetSupportedSimdPath();
}

// The path in effect. Its first value comes from the thread-safe
// initialisation of a function-local static; later changes are atomic stores.
std::atomic<ESimdPath>& ActivePath()
{
	static std::atomic<ESimdPath> Path{PathFromEnvironment()};
	return Path;
}

}  // namespace

ESimdPath GetSupportedSimdPath()
{
	static const ESimdPath Supported = DetectSupportedPath();
	return Supported;
}

ESimdPath GetSimdPath() { return ActivePath().load(std::memory_order_relaxed); }

ESimdPath SetSimdPath(ESimdPath Requested)
{
	const ESimdPath Path = Cap(Requested);
	ActivePath().store(Path, std::memory_order_relaxed);
	return Path;
}

namespace Private
{
FApplyKernel GetApplyKernel() { return ApplyKernels[static_cast<uint8>(GetSimdPath())]; }
const FTransferSpanTable& GetTransferSpanTable() { return *TransferSpanTables[static_cast<uint8>(GetSimdPath())]; }
}  // namespace Private

}  // namespace Vesk::Color
