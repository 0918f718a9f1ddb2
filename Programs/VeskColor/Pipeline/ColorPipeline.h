// Decode, transform, encode: the chain that convert and lut run on colors,
// and the options that choose it.
#pragma once

#include <string>

#include "ColorSpaceTransform.h"
#include "Functional/Function.h"
#include "Pipeline/Names.h"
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

	/// FTransformOptions::AddTo plus --decode and --encode.
	void AddTo(CLI::App& Command);
};

/// Decode with one encoding, apply a transform, encode with another: the
/// same result, bit for bit, as Encode(E, Transform.Apply(Decode(D, Color))),
/// with the callables built once.
class FColorPipeline
{
public:
	explicit FColorPipeline(const FPipelineOptions& Options);

	Vesk::FLinearColor Run(const Vesk::FLinearColor& Color) const
	{
		return EncodeColor(Transform.Apply(DecodeColor(Color)));
	}

private:
	Vesk::TFunction<Vesk::FLinearColor(const Vesk::FLinearColor&)> DecodeColor;
	Vesk::TFunction<Vesk::FLinearColor(const Vesk::FLinearColor&)> EncodeColor;
	Vesk::Color::FColorSpaceTransform Transform;
};

}  // namespace Vesk::ColorTool
