// Non-temporal (streaming) stores for span calls whose output is far larger
// than the last-level cache. A normal store first reads the line it writes
// into the cache (a read of memory the caller is about to overwrite) and
// later writes it back, evicting data the caller may still want; a streaming
// store sends whole lines to memory through the write-combining buffers. The
// values stored are the same bits either way: only the route to memory
// differs.
#pragma once

#include <cstddef>

#include "Math/LinearColor.h"

namespace Vesk::Color::Private
{

/// Output size in bytes above which a span call that is not in place
/// streams: the size of the largest cache of the processor (read once from
/// the operating system; 32 MiB when it does not say), so that input and
/// output together are at least twice the last-level cache.
std::size_t GetStreamingThreshold();

/// Replaces the threshold (0 restores the processor's), for tests that want a
/// large-buffer path on a small buffer. Affects calls that start afterwards.
void SetStreamingThreshold(std::size_t Bytes);

/// Whether a call writing Count colors from In to Out streams: the
/// processor has streaming stores (x86), In and Out are not the same memory,
/// Out is 16-byte aligned (a streaming store writes one aligned color) and
/// the output is larger than the threshold.
bool ShouldStream(const FLinearColor* In, const FLinearColor* Out, std::size_t Count);

/// Copies Count colors with streaming stores; Out is 16-byte aligned and does
/// not overlap In. Call EndStreaming after the last one.
void StreamColors(const FLinearColor* In, FLinearColor* Out, std::size_t Count);

/// Orders every streaming store before the stores that follow (sfence), so
/// that the output is seen complete by whoever the caller then signals.
void EndStreaming();

}  // namespace Vesk::Color::Private
