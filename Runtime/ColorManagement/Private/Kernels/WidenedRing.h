// The small staging area the AVX2 and AVX-512 kernels widen colors into.
//
// Spreading one channel of a color across a register of doubles takes a
// shuffle when the color sits in a register, and shuffles compete with the
// additions and conversions for the same execution ports. Taken from memory
// instead, each channel is a broadcast load (or, with AVX-512VL, an embedded
// broadcast operand of the multiply) and costs no arithmetic port. So the
// kernels first widen colors to double into this ring, WidenAhead colors
// ahead of the products that read them back: far enough that the stores have
// left the store buffer, near enough that reads of the input and writes of
// the output stay interleaved, so a buffer far larger than the caches still
// streams at the speed of memory.
#pragma once

#include <cstddef>

namespace Vesk::Color::Private
{

constexpr std::size_t WidenAhead = 64;
constexpr std::size_t RingColors = 2 * WidenAhead;  // 4 KiB of doubles, in L1
static_assert((RingColors & (RingColors - 1)) == 0, "ring positions are masked");

struct FWidenedRing
{
	alignas(64) double Colors[RingColors][4];

	double* At(std::size_t Index) { return Colors[Index & (RingColors - 1)]; }
};

}  // namespace Vesk::Color::Private
