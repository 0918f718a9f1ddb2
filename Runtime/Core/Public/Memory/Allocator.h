// Host heap allocator, with counters a test or a benchmark can read.
#pragma once

#include <cstddef>

#include "CoreExport.h"

namespace Vesk
{

struct FMemoryStats
{
	uint64 Allocations = 0;  ///< successful Malloc calls since start
	uint64 Frees = 0;        ///< Free calls with a non-null pointer since start
};

struct FMemory
{
	/// Allocates Count bytes aligned to Alignment (a power of two; values below
	/// 16 are raised to 16). Never returns null: an exhausted heap ends the
	/// process with a message on standard error.
	VESK_CORE_API static void* Malloc(std::size_t Count, uint32 Alignment = 16);

	/// Releases a block from Malloc. Null is ignored.
	VESK_CORE_API static void Free(void* Original);

	/// Process-wide counters, updated atomically by Malloc and Free.
	VESK_CORE_API static FMemoryStats GetStats();
};

}  // namespace Vesk
