/*
 * Converts between text, integer codes and floats in both directions. The constructor checks the
 * bit depths once, and the reading and writing methods rely on that. A depth of 0 means plain
 * decimals. On output, integer codes and hex colours share one path that rejects non-finite
 * values, then rounds and clamps.
 */
#include "Support/CodeValues.h"

#include <cmath>

#include "Support/NumberText.h"
#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

bool IsValidBits(int Bits) { return Bits == 8 || Bits == 10 || Bits == 12 || Bits == 16; }

// The highest code, which stands for 1.0: 255 at 8 bits, 65535 at 16.
double MaxCode(int Bits) { return static_cast<double>((1L << Bits) - 1); }

int HexDigit(char Character)
{
	if (Character >= '0' && Character <= '9')
	{
		return Character - '0';
	}
	if (Character >= 'a' && Character <= 'f')
	{
		return Character - 'a' + 10;
	}
	if (Character >= 'A' && Character <= 'F')
	{
		return Character - 'A' + 10;
	}
	return -1;
}

// Rounds to the nearest code, halves away from zero, and clamps. The
// product is formed in double precision, where it is exact for every
// float and every code range here.
long RoundToCode(double Value, int Bits)
{
	// At 8 bits 0.5 becomes 127.5 and rounds to 128. Value must not be NaN, which would pass both
	// comparisons and has no integer value; ToOutCode rejects it first.
	const double Code = std::round(Value * MaxCode(Bits));
	const double Top = MaxCode(Bits);
	return static_cast<long>(Code < 0.0 ? 0.0 : (Code > Top ? Top : Code));
}

}  // namespace

FCodeValues::FCodeValues(const FCodeValueOptions& Options)
    : InBits(Options.InBits), OutBits(Options.OutBits), bHex(Options.bHex), bAllowNonFinite(Options.bAllowNonFinite)
{
	if (InBits != 0 && !IsValidBits(InBits))
	{
		throw FToolError("--in-bits " + std::to_string(InBits) + " is not 8, 10, 12 or 16");
	}
	if (OutBits != 0 && !IsValidBits(OutBits))
	{
		throw FToolError("--out-bits " + std::to_string(OutBits) + " is not 8, 10, 12 or 16");
	}
	if (bHex)
	{
		if (OutBits != 0 && OutBits != 8)
		{
			throw FToolError("--hex writes 8-bit codes; it cannot be used with --out-bits " + std::to_string(OutBits));
		}
		// Set even when no output depth was given, so that ToOutCode yields the two-digit codes
		// FormatHex needs.
		OutBits = 8;
	}
}

float FCodeValues::ReadValue(std::string_view Text, const std::string& Where, const std::string& What,
                             int ExitCode) const
{
	const std::string Prefix = Where.empty() ? std::string() : Where + ": ";
	const std::optional<float> Parsed = ParseFloat(Text);
	if (!Parsed)
	{
		throw FToolError(Prefix + "malformed number " + QuoteField(Text) + " for " + What, ExitCode);
	}
	float Value = *Parsed;
	if (!std::isfinite(Value))
	{
		if (!bAllowNonFinite)
		{
			throw FToolError(Prefix + "non-finite value " + QuoteField(Text) + " for " + What +
			                     " (inf, nan or beyond the float range; --allow-nonfinite passes it on)",
			                 ExitCode);
		}
		// Allowing non-finite values helps only decimals: with an input depth they are still
		// refused.
		if (InBits != 0)
		{
			throw FToolError(Prefix + "non-finite value " + QuoteField(Text) + " for " + What + " is no code value",
			                 ExitCode);
		}
		return Value;
	}
	if (InBits != 0)
	{
		// At 10 bits 512 becomes 512 / 1023, about 0.5005, while 2000 is clamped to 1023 and gives
		// 1. A fraction such as 12.4 is accepted and rounds to 12.
		const double Code = std::round(static_cast<double>(Value));
		const double Top = MaxCode(InBits);
		const double Clamped = Code < 0.0 ? 0.0 : (Code > Top ? Top : Code);
		Value = static_cast<float>(Clamped / Top);
	}
	return Value;
}

std::optional<FLinearColor> FCodeValues::ReadHex(std::string_view Text, const std::string& What, int ExitCode) const
{
	// Text of another form is not an error here; the empty result lets the caller read it
	// differently.
	if (!IsHexColor(Text))
	{
		return std::nullopt;
	}
	if (InBits != 0 && InBits != 8)
	{
		throw FToolError("hex color " + QuoteField(Text) + " for " + What + " has 8-bit codes, but --in-bits is " +
		                     std::to_string(InBits),
		                 ExitCode);
	}
	float Channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	// Seven characters give three channels and nine give four; with three, alpha keeps its default
	// of 1.
	const std::size_t Count = (Text.size() - 1) / 2;
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		// IsHexColor has already checked each digit, so -1 cannot occur. The digits 80 give 8 * 16
		// + 0 = 128, about 0.502.
		const int Code = HexDigit(Text[1 + 2 * Index]) * 16 + HexDigit(Text[2 + 2 * Index]);
		Channels[Index] = static_cast<float>(static_cast<double>(Code) / 255.0);
	}
	return FLinearColor(Channels[0], Channels[1], Channels[2], Channels[3]);
}

long FCodeValues::ToOutCode(float Value, const std::string& Where, const std::string& What, int ExitCode) const
{
	if (!std::isfinite(Value))
	{
		throw FToolError((Where.empty() ? std::string() : Where + ": ") + "the result " + FormatFloat(Value) + " for " +
		                     What + " has no " + std::to_string(OutBits) +
		                     "-bit code (the chain gives a non-finite value: see --clamp)",
		                 ExitCode);
	}
	return RoundToCode(static_cast<double>(Value), OutBits);
}

void FCodeValues::AppendValue(std::string& Out, float Value, const std::string& Where, const std::string& What,
                              int ExitCode) const
{
	if (OutBits != 0)
	{
		Out += std::to_string(ToOutCode(Value, Where, What, ExitCode));
		return;
	}
	char Buffer[MaxNumberText];
	Out.append(Buffer, AppendFloat(Buffer, Value));
}

std::string FCodeValues::FormatHex(const FLinearColor& Color, const std::string& Where, int ExitCode) const
{
	static constexpr char Digits[] = "0123456789ABCDEF";
	static constexpr const char* ChannelNames[4] = {"R", "G", "B", "A"};
	const float Channels[4] = {Color.R, Color.G, Color.B, Color.A};
	std::string Text = "#";
	for (int Index = 0; Index < 4; ++Index)
	{
		// Requires an output depth of 8, since a larger code would index past the digit table.
		const long Code = ToOutCode(Channels[Index], Where, ChannelNames[Index], ExitCode);
		// Alpha is judged after rounding, so 0.999 becomes code 255 and is left out too.
		if (Index == 3 && Code == 255)
		{
			break;
		}
		// The upper four bits come first: 171 is 10 and 11, written AB.
		Text += Digits[Code >> 4];
		Text += Digits[Code & 15];
	}
	return Text;
}

bool IsHexColor(std::string_view Text)
{
	// The length is tested first, so empty text is never indexed.
	if ((Text.size() != 7 && Text.size() != 9) || Text[0] != '#')
	{
		return false;
	}
	for (std::size_t Index = 1; Index < Text.size(); ++Index)
	{
		if (HexDigit(Text[Index]) < 0)
		{
			return false;
		}
	}
	return true;
}

}  // namespace Vesk::ColorTool
