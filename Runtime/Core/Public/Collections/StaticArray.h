// Fixed-size array with a stated alignment.
#pragma once

#include <cstddef>

namespace Vesk
{

/// N elements of T stored inline, aligned to Alignment bytes. Trivially
/// copyable whenever T is.
template <typename T, std::size_t N, std::size_t Alignment = alignof(T)>
struct TStaticArray
{
	alignas(Alignment) T Elements[N];

	constexpr T& operator[](std::size_t Index) { return Elements[Index]; }
	constexpr const T& operator[](std::size_t Index) const { return Elements[Index]; }
	static constexpr std::size_t Num() { return N; }
	constexpr T* begin() { return Elements; }
	constexpr T* end() { return Elements + N; }
	constexpr const T* begin() const { return Elements; }
	constexpr const T* end() const { return Elements + N; }
};

}  // namespace Vesk
