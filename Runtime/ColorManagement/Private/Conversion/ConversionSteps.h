// The scale, nits and clamp steps of a conversion, on one value: written
// once, and run by the single-color and the span forms alike.
#pragma once

#include <cstddef>

#include "ColorConversion.h"
#include "ConversionStages.h"
#include "Math/LinearColor.h"

namespace Vesk::Color::Private
{

/// The factors of one conversion's linear steps, resolved against its two
/// encodings (the nits step only at an ST2084 end). A factor of 1 means the
/// step is not run: x * 1 would still quiet a signalling NaN.
struct FConversionSteps
{
	float DecodeNits = 1.0f;
	float DecodeScale = 1.0f;
	float EncodeScale = 1.0f;
	float EncodeNits = 1.0f;
	EClampPolicy Clamp = EClampPolicy::None;
	float LinearMin = 0.0f;
	float LinearMax = 1.0f;

	bool HasDecodeSide() const { return DecodeNits != 1.0f || DecodeScale != 1.0f; }
	bool HasEncodeSide() const { return EncodeScale != 1.0f || EncodeNits != 1.0f || Clamp != EClampPolicy::None; }
	bool HasEncodedClamp() const { return Clamp == EClampPolicy::Range; }

	float AfterDecode(float Value) const
	{
		if (DecodeNits != 1.0f)
		{
			Value = Value / DecodeNits;
		}
		return DecodeScale != 1.0f ? Value * DecodeScale : Value;
	}

	float BeforeEncode(float Value) const
	{
		if (EncodeScale != 1.0f)
		{
			Value = Value / EncodeScale;
		}
		if (EncodeNits != 1.0f)
		{
			Value = Value * EncodeNits;
		}
		switch (Clamp)
		{
		case EClampPolicy::None: return Value;
		case EClampPolicy::Negative: return Value < 0.0f ? 0.0f : Value;
		case EClampPolicy::Range: return Value < LinearMin ? LinearMin : (Value > LinearMax ? LinearMax : Value);
		case EClampPolicy::Max: break;
		}
		return Value;  // an invalid policy clamps nothing
	}

	static float AfterEncode(float Value)
	{
		// Both comparisons fail for NaN, which goes through.
		return Value < 0.0f ? 0.0f : (Value > 1.0f ? 1.0f : Value);
	}

	void AfterDecode(FLinearColor& Color) const
	{
		Color.R = AfterDecode(Color.R);
		Color.G = AfterDecode(Color.G);
		Color.B = AfterDecode(Color.B);
	}
	void BeforeEncode(FLinearColor& Color) const
	{
		Color.R = BeforeEncode(Color.R);
		Color.G = BeforeEncode(Color.G);
		Color.B = BeforeEncode(Color.B);
	}
	static void AfterEncode(FLinearColor& Color)
	{
		Color.R = AfterEncode(Color.R);
		Color.G = AfterEncode(Color.G);
		Color.B = AfterEncode(Color.B);
	}

	// The span forms: In and Out the same memory or apart.
	void AfterDecode(const FLinearColor* In, FLinearColor* Out, std::size_t Count) const
	{
		for (std::size_t I = 0; I < Count; ++I)
		{
			FLinearColor Color = In[I];
			AfterDecode(Color);
			Out[I] = Color;
		}
	}
	void BeforeEncode(const FLinearColor* In, FLinearColor* Out, std::size_t Count) const
	{
		for (std::size_t I = 0; I < Count; ++I)
		{
			FLinearColor Color = In[I];
			BeforeEncode(Color);
			Out[I] = Color;
		}
	}
	static void AfterEncode(FLinearColor* Colors, std::size_t Count)
	{
		for (std::size_t I = 0; I < Count; ++I)
		{
			AfterEncode(Colors[I]);
		}
	}
};

/// The steps of Conversion, resolved against its encodings.
inline FConversionSteps MakeConversionSteps(const FColorConversion& Conversion)
{
	FConversionSteps Steps;
	Steps.DecodeNits = Conversion.GetDecodeNits();
	Steps.DecodeScale = Conversion.GetStages().DecodeScale;
	Steps.EncodeScale = Conversion.GetStages().EncodeScale;
	Steps.EncodeNits = Conversion.GetEncodeNits();
	Steps.Clamp = Conversion.GetStages().Clamp;
	Steps.LinearMin = Conversion.GetLinearMin();
	Steps.LinearMax = Conversion.GetLinearMax();
	return Steps;
}

}  // namespace Vesk::Color::Private
