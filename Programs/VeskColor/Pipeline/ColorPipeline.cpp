#include "Pipeline/ColorPipeline.h"

#include <CLI/CLI.hpp>

#include "Pipeline/WorkingSpace.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

void FTransformOptions::AddTo(CLI::App& Command)
{
	Command.add_option("--from", From, "source color space (a gamut name, or Working)")->capture_default_str();
	Command.add_option("--to", To, "target color space (a gamut name, or Working); required");
	Command.add_option("--adapt", Adapt, "chromatic adaptation between white points: None, Bradford, CAT02")
	    ->capture_default_str();
	AddConfigOption(Command, ConfigPath);
}

FTransformOptions::FSpaces FTransformOptions::MakeSpaces() const
{
	if (To.empty())
	{
		throw FToolError("--to is required");
	}
	const FSpaceName Source = ParseSpace(From, "--from");
	const FSpaceName Target = ParseSpace(To, "--to");
	const Color::EChromaticAdaptationMethod Method = ParseAdaptation(Adapt, "--adapt");
	return {MakeSpace(Source, ConfigPath), MakeSpace(Target, ConfigPath), Method};
}

Color::FColorSpaceTransform FTransformOptions::MakeTransform() const
{
	const FSpaces Spaces = MakeSpaces();
	return Color::FColorSpaceTransform(Spaces.Source, Spaces.Target, Spaces.Method);
}

void FPipelineOptions::AddTo(CLI::App& Command, EClampPolicy InDefaultClamp)
{
	DefaultClamp = InDefaultClamp;
	FTransformOptions::AddTo(Command);
	Command
	    .add_option("--decode", DecodeName,
	                "encoding of the input, decoded before the transform (ST2084 decodes to nits: see --nits)")
	    ->capture_default_str();
	Command
	    .add_option("--encode", EncodeName,
	                "encoding of the output, applied after the transform (ST2084 takes nits: see --nits)")
	    ->capture_default_str();
	Stages.AddTo(Command, true, DefaultClamp);
}

Color::EEncoding FPipelineOptions::GetDecode() const { return ParseEncoding(DecodeName, "--decode"); }

Color::EEncoding FPipelineOptions::GetEncode() const { return ParseEncoding(EncodeName, "--encode"); }

Color::FConversionStages FPipelineOptions::MakeStages() const
{
	return Stages.MakeStages(DefaultClamp, GetDecode(), GetEncode());
}

Color::FColorConversion FPipelineOptions::MakeConversion() const
{
	// Checked in this order: the encodings, the spaces, the stages.
	const Color::EEncoding Decode = GetDecode();
	const Color::EEncoding Encode = GetEncode();
	const Color::FColorSpaceTransform Transform = MakeTransform();
	return Color::FColorConversion(Decode, Transform, MakeStages(), Encode);
}

bool FPipelineOptions::IsCurveAlone() const
{
	const FSpaceName Source = ParseSpace(From, "--from");
	const FSpaceName Target = ParseSpace(To, "--to");
	return Source.bWorking == Target.bWorking && Source.Gamut == Target.Gamut;
}

}  // namespace Vesk::ColorTool
