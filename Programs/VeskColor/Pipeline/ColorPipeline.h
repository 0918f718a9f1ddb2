// Decode, transform, encode: the options that choose the chain convert and
// lut run on colors, and the conversion object they make of it.
#pragma once

#include <string>

#include "ColorConversion.h"
#include "ColorSpaceTransform.h"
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

	/// Decode, transform, encode as the options name them, in one object:
	/// bit for bit Encode(E, Transform.Apply(Decode(D, Color))), for one color
	/// or a whole span at a time. Unknown names are FToolErrors, so the
	/// encodings it holds are always valid.
	Vesk::Color::FColorConversion MakeConversion() const;
};

}  // namespace Vesk::ColorTool
