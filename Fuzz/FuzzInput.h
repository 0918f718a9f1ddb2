// Reads typed values off the fuzzer's byte string; past the end it yields
// zeros, so every input is a complete program of operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace VeskFuzz
{

class FInput
{
public:
	FInput(const std::uint8_t* InData, std::size_t InSize) : Data(InData), Size(InSize) {}

	template <typename T>
	T Take()
	{
		T Value{};
		const std::size_t Count = Remaining() < sizeof(T) ? Remaining() : sizeof(T);
		std::memcpy(&Value, Data + Offset, Count);
		Offset += Count;
		return Value;
	}

	std::uint8_t Byte() { return Take<std::uint8_t>(); }
	bool Empty() const { return Offset >= Size; }
	std::size_t Remaining() const { return Size - Offset; }

private:
	const std::uint8_t* Data;
	std::size_t Size;
	std::size_t Offset = 0;
};

}  // namespace VeskFuzz
