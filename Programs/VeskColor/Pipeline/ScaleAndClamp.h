// The stages a pipeline adds around its transform: scaling of the linear
// values (--scale, --nits) and the clamp policy (--clamp) that keeps an
// encode inside the values it is defined for.
#pragma once

#include <string>

#include "Math/LinearColor.h"
#include "TransferFunctions.h"

namespace CLI
{
class App;
}

namespace Vesk::ColorTool
{

/// What happens to linear values before the encode.
enum class EClampPolicy
{
	None,      ///< nothing: the encode sees every value, negative ones included
	Negative,  ///< negative linear values become 0 before the encode
	Range,     ///< linear values into the encode's domain, encoded values into [0, 1]
};

const char* GetName(EClampPolicy Policy);
EClampPolicy ParseClampPolicy(std::string_view Text, std::string_view Option);

/// --scale, --nits and --clamp as typed.
struct FScaleClampOptions
{
	float Scale = 1.0f;
	float Nits = 1.0f;
	bool bNitsGiven = false;  ///< without --nits the ST2084 linear side is in nits
	std::string ClampName;

	/// Adds --scale and --nits; with bClamp also --clamp, whose default is
	/// DefaultPolicy.
	void AddTo(CLI::App& Command, bool bClamp, EClampPolicy DefaultPolicy);
	/// The help line of --nits, shared with the commands that add it alone.
	static const char* NitsHelp();
	static const char* ScaleHelp();
};

/// The scale and clamp stages of one decode-transform-encode chain.
///
/// After the decode: an ST2084 result (in nits) is divided by Nits, then
/// every linear value is multiplied by Scale. Before the encode: divided by
/// Scale, then multiplied by Nits when the encode is ST2084, so that the
/// encode sees its own units; then the clamp policy. Alpha is never touched.
/// A factor of 1 leaves the values' bits as they are.
class FScaleAndClamp
{
public:
	FScaleAndClamp() = default;
	/// Checks the options: Scale and Nits finite and above 0, Nits only with
	/// an ST2084 end. Bad options are FToolErrors.
	FScaleAndClamp(const FScaleClampOptions& Options, EClampPolicy DefaultPolicy, Vesk::Color::EEncoding Decode,
	               Vesk::Color::EEncoding Encode);

	float AfterDecode(float Value) const
	{
		if (bDecodeIsPQ && Nits != 1.0f)
		{
			Value = Value / Nits;
		}
		return Scale != 1.0f ? Value * Scale : Value;
	}
	float BeforeEncode(float Value) const
	{
		if (Scale != 1.0f)
		{
			Value = Value / Scale;
		}
		if (bEncodeIsPQ && Nits != 1.0f)
		{
			Value = Value * Nits;
		}
		return ClampLinear(Value);
	}
	float AfterEncode(float Value) const
	{
		if (Policy != EClampPolicy::Range)
		{
			return Value;
		}
		// NaN stays NaN (both comparisons fail), so that a chain that still
		// produces one is caught by the caller rather than hidden.
		return Value < 0.0f ? 0.0f : (Value > 1.0f ? 1.0f : Value);
	}

	Vesk::FLinearColor AfterDecode(const Vesk::FLinearColor& Color) const
	{
		return {AfterDecode(Color.R), AfterDecode(Color.G), AfterDecode(Color.B), Color.A};
	}
	Vesk::FLinearColor BeforeEncode(const Vesk::FLinearColor& Color) const
	{
		return {BeforeEncode(Color.R), BeforeEncode(Color.G), BeforeEncode(Color.B), Color.A};
	}
	Vesk::FLinearColor AfterEncode(const Vesk::FLinearColor& Color) const
	{
		return {AfterEncode(Color.R), AfterEncode(Color.G), AfterEncode(Color.B), Color.A};
	}

	EClampPolicy GetPolicy() const { return Policy; }
	float GetScale() const { return Scale; }
	/// 1 when --nits was not given.
	float GetNits() const { return Nits; }
	/// The encode's domain in its own units: Decode(0) to Decode(1).
	float GetLinearMin() const { return LinearMin; }
	float GetLinearMax() const { return LinearMax; }

	/// "--clamp negative --scale 1 --nits 100" style: the options that
	/// reproduce these stages (--nits only when given).
	std::string Describe() const;

private:
	float ClampLinear(float Value) const
	{
		switch (Policy)
		{
		case EClampPolicy::None: return Value;
		case EClampPolicy::Negative: return Value < 0.0f ? 0.0f : Value;
		case EClampPolicy::Range: return Value < LinearMin ? LinearMin : (Value > LinearMax ? LinearMax : Value);
		}
		return Value;
	}

	EClampPolicy Policy = EClampPolicy::None;
	float Scale = 1.0f;
	float Nits = 1.0f;
	bool bNitsGiven = false;
	bool bDecodeIsPQ = false;
	bool bEncodeIsPQ = false;
	float LinearMin = 0.0f;
	float LinearMax = 1.0f;
};

}  // namespace Vesk::ColorTool
