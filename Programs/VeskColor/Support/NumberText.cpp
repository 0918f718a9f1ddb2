#include "Support/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

namespace
{

// to_chars with a precision in general format is specified as printf's %.*g,
// and it avoids the locale and the format parsing of printf on the
// streaming path. Non-finite values are spelled as glibc's printf spells
// them: nan, -nan, inf, -inf.
char* AppendGeneral(char* Out, double Value, int Precision)
{
	if (std::isnan(Value))
	{
		// printf shows the sign bit of a NaN.
		const char* Text = std::signbit(Value) ? "-nan" : "nan";
		const std::size_t Length = std::strlen(Text);
		std::memcpy(Out, Text, Length);
		return Out + Length;
	}
	if (std::isinf(Value))
	{
		const char* Text = Value < 0.0 ? "-inf" : "inf";
		const std::size_t Length = std::strlen(Text);
		std::memcpy(Out, Text, Length);
		return Out + Length;
	}
	return std::to_chars(Out, Out + MaxNumberText, Value, std::chars_format::general, Precision).ptr;
}

}  // namespace

char* AppendFloat(char* Out, float Value)
{
	// Widening to double is exact, so nine significant digits of the double
	// are nine significant digits of the float.
	return AppendGeneral(Out, static_cast<double>(Value), 9);
}

char* AppendDouble(char* Out, double Value) { return AppendGeneral(Out, Value, 17); }

std::string FormatFloat(float Value)
{
	char Buffer[MaxNumberText];
	return std::string(Buffer, AppendFloat(Buffer, Value));
}

std::string FormatDouble(double Value)
{
	char Buffer[MaxNumberText];
	return std::string(Buffer, AppendDouble(Buffer, Value));
}

std::optional<float> ParseFloat(std::string_view Text)
{
	if (!Text.empty() && Text.front() == '+')
	{
		Text.remove_prefix(1);
		if (!Text.empty() && Text.front() == '-')
		{
			return std::nullopt;
		}
	}
	if (Text.empty())
	{
		return std::nullopt;
	}
	float Value = 0.0f;
	const char* End = Text.data() + Text.size();
	const std::from_chars_result Result = std::from_chars(Text.data(), End, Value, std::chars_format::general);
	// A decimal beyond the float range is not an error at the terminal: it
	// becomes the infinity or the zero that rounding gives, as with strtof
	// (which rounds once, correctly; the program never changes the C locale).
	if (Result.ec == std::errc::result_out_of_range && Result.ptr == End)
	{
		return std::strtof(std::string(Text).c_str(), nullptr);
	}
	if (Result.ec != std::errc() || Result.ptr != End)
	{
		return std::nullopt;
	}
	return Value;
}

float ParseFloatArgument(std::string_view Text, std::string_view What)
{
	const std::optional<float> Value = ParseFloat(Text);
	if (!Value)
	{
		throw FToolError("malformed number " + QuoteField(Text) + " for " + std::string(What));
	}
	return *Value;
}

}  // namespace Vesk::ColorTool
