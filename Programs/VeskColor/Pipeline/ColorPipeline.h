// Decode, transform, encode: the chain that convert and lut run on colors,
// and the options that choose it.
#pragma once

#include <string>

#include "ColorSpaceTransform.h"
#include "Functional/Function.h"
#include "Pipeline/Names.h"
#include "Pipeline/ScaleAndClamp.h"
#include "TransferFunctions.h"

namespace CLI
{
class App;
}

namespace Vesk::ColorTool
{

/// The options shared by matrix, convert and lut, as typed.
struct FTransformOptions
{
	std::string From = WorkingSpaceName;
	std::string To;
	std::string Adapt = "Bradford";
	std::string ConfigPath;

	/// Adds --from (defaults to the working color space), --to (required),
	/// --adapt and --config.
	void AddTo(CLI::App& Command);

	/// The transform the options name; unknown names are FToolErrors.
	Vesk::Color::FColorSpaceTransform MakeTransform() const;
};

/// The options of a full pipeline: a transform between two encodings.
struct FPipelineOptions : FTransformOptions
{
	std::string DecodeName = "Linear";
	std::string EncodeName = "Linear";
	FScaleClampOptions Levels;
	EClampPolicy DefaultClamp = EClampPolicy::None;

	/// FTransformOptions::AddTo plus --decode, --encode, --scale, --nits and
	/// --clamp (whose default is DefaultClamp).
	void AddTo(CLI::App& Command, EClampPolicy InDefaultClamp = EClampPolicy::None);

	Vesk::Color::EEncoding GetDecode() const;
	Vesk::Color::EEncoding GetEncode() const;
	/// The scale and clamp stages the options name; bad values are FToolErrors.
	FScaleAndClamp MakeScaleAndClamp() const;
};

/// Decode with one encoding, apply a transform, encode with another: the
/// same result, bit for bit, as Encode(E, Transform.Apply(Decode(D, Color)))
/// when no scale or clamp is asked for, with the callables built once. The
/// scale and clamp stages (FScaleAndClamp) sit between the three steps.
class FColorPipeline
{
public:
	explicit FColorPipeline(const FPipelineOptions& Options);

	Vesk::FLinearColor Run(const Vesk::FLinearColor& Color) const
	{
		return Levels.AfterEncode(
		    EncodeColor(Levels.BeforeEncode(Transform.Apply(Levels.AfterDecode(DecodeColor(Color))))));
	}

	/// The chain of one channel when the source and the target are the same
	/// color space: decode, the scale and clamp stages and encode, with no
	/// matrix in between (its product with its inverse is only close to the
	/// identity).
	float RunCurve(float Value) const
	{
		return Levels.AfterEncode(
		    Vesk::Color::Encode(Encode, Levels.BeforeEncode(Levels.AfterDecode(Vesk::Color::Decode(Decode, Value)))));
	}
	/// Whether --from and --to name the same color space.
	bool IsCurveAlone() const { return bCurveAlone; }

	const Vesk::Color::FColorSpaceTransform& GetTransform() const { return Transform; }
	const FScaleAndClamp& GetLevels() const { return Levels; }
	Vesk::Color::EEncoding GetDecode() const { return Decode; }
	Vesk::Color::EEncoding GetEncode() const { return Encode; }

private:
	Vesk::TFunction<Vesk::FLinearColor(const Vesk::FLinearColor&)> DecodeColor;
	Vesk::TFunction<Vesk::FLinearColor(const Vesk::FLinearColor&)> EncodeColor;
	Vesk::Color::FColorSpaceTransform Transform;
	Vesk::Color::EEncoding Decode;
	Vesk::Color::EEncoding Encode;
	FScaleAndClamp Levels;
	bool bCurveAlone = false;
};

}  // namespace Vesk::ColorTool
