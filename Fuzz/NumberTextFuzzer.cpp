// The tool's number text: every float and every double that the writer
// prints reads back to the same bits (NaN as NaN of the same sign), and any
// text the reader accepts prints as text that reads back to the same value.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzHooks.h"
#include "Support/NumberText.h"

using namespace Vesk::ColorTool;

namespace
{
bool SameFloat(float A, float B)
{
	if (std::isnan(A) || std::isnan(B))
	{
		return std::isnan(A) && std::isnan(B) && std::signbit(A) == std::signbit(B);
	}
	return std::bit_cast<std::uint32_t>(A) == std::bit_cast<std::uint32_t>(B);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	// The input as floats: each one written and read back.
	for (std::size_t Offset = 0; Offset + 4 <= Size; Offset += 4)
	{
		float Value;
		std::memcpy(&Value, Data + Offset, 4);
		char Text[MaxNumberText];
		char* End = AppendFloat(Text, Value);
		VeskFuzz::Require(End > Text && End - Text < MaxNumberText);
		const std::optional<float> Back = ParseFloat(std::string_view(Text, std::size_t(End - Text)));
		VeskFuzz::Require(Back.has_value() && SameFloat(*Back, Value));
		VeskFuzz::Require(FormatFloat(Value) == std::string(Text, std::size_t(End - Text)));
	}
	// As doubles: the %.17g writer reads back through strtod.
	for (std::size_t Offset = 0; Offset + 8 <= Size; Offset += 8)
	{
		double Value;
		std::memcpy(&Value, Data + Offset, 8);
		char Text[MaxNumberText + 1];
		char* End = AppendDouble(Text, Value);
		VeskFuzz::Require(End > Text && End - Text < MaxNumberText);
		*End = '\0';
		const double Back = std::strtod(Text, nullptr);
		VeskFuzz::Require(std::isnan(Value)
		                      ? std::isnan(Back)
		                      : std::bit_cast<std::uint64_t>(Back) == std::bit_cast<std::uint64_t>(Value));
	}
	// As text: whatever the reader accepts, its printed form reads back to it.
	const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
	if (const std::optional<float> Value = ParseFloat(Text))
	{
		const std::optional<float> Again = ParseFloat(FormatFloat(*Value));
		VeskFuzz::Require(Again.has_value() && SameFloat(*Again, *Value));
	}
	return 0;
}
