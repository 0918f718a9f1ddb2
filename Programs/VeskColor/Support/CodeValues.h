// The forms of the values convert, encode and decode read and write:
// decimals, integer code values of 8 to 16 bits, and #RRGGBB[AA] hex colors;
// and the check that keeps infinities and NaN out unless asked for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Math/LinearColor.h"

namespace Vesk::ColorTool
{

/// --in-bits, --out-bits, --hex and --allow-nonfinite as typed (added to a
/// command by AddCodeValueOptions, Pipeline/CodeValueOptions.h).
struct FCodeValueOptions
{
	int InBits = 0;  ///< 0: decimals
	int OutBits = 0;
	bool bHex = false;
	bool bAllowNonFinite = false;
};

/// How values are read and written. A code value C of N bits stands for
/// C / (2^N - 1); on the way in and out a value is rounded to the nearest
/// code (halves away from zero) and clamped to [0, 2^N - 1].
class FCodeValues
{
public:
	/// Checks the options: bits 8, 10, 12 or 16, --hex with 8 output bits
	/// only. Bad options are FToolErrors.
	explicit FCodeValues(const FCodeValueOptions& Options);

	/// One value typed as Text, for What ("R", "VALUE 2") on Where ("line 3",
	/// or empty for an argument): a decimal, or a code value with --in-bits.
	/// Malformed text, and a non-finite value (inf, nan, a decimal beyond the
	/// float range) without --allow-nonfinite, are FToolErrors with ExitCode
	/// "<Where>: non-finite value '<Text>' for <What> ...".
	float ReadValue(std::string_view Text, const std::string& Where, const std::string& What, int ExitCode) const;

	/// "#RRGGBB" or "#RRGGBBAA" as four values of 0 to 1 (alpha 1 when left
	/// out); empty when Text is not such a color. With --in-bits other than
	/// 8 a hex color is an FToolError.
	std::optional<Vesk::FLinearColor> ReadHex(std::string_view Text, const std::string& What, int ExitCode) const;

	/// Appends one value as --out-bits (an integer code) or as %.9g. A
	/// non-finite value has no code: an FToolError "<Where>: the result ...
	/// for <What> has no code".
	void AppendValue(std::string& Out, float Value, const std::string& Where, const std::string& What,
	                 int ExitCode) const;
	/// "#RRGGBB", with AA when alpha is not code 255.
	std::string FormatHex(const Vesk::FLinearColor& Color, const std::string& Where, int ExitCode) const;

	bool HasOutCodes() const { return OutBits != 0; }
	bool IsHexOutput() const { return bHex; }
	/// The integer code of Value at --out-bits (which must be set).
	long ToOutCode(float Value, const std::string& Where, const std::string& What, int ExitCode) const;

private:
	int InBits = 0;
	int OutBits = 0;
	bool bHex = false;
	bool bAllowNonFinite = false;
};

/// Whether Text is a hex color as ReadHex takes it.
bool IsHexColor(std::string_view Text);

}  // namespace Vesk::ColorTool
