// convert: decode, transform and encode one color given as arguments, or
// every color read from standard input, one per line.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/ColorPipeline.h"
#include "Support/ColorLine.h"
#include "Support/LineReader.h"
#include "Support/NumberText.h"
#include "Support/Output.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

constexpr const char* ChannelNames[4] = {"R", "G", "B", "A"};

struct FConvertOptions
{
	FPipelineOptions Pipeline;
	std::vector<std::string> Channels;
	bool bJson = false;
};

// Standard input a line at a time (Support/LineReader.h: linear, bounded),
// each line converted into one output line; the output goes out in large
// blocks, each write checked, so a closed pipe or a full disk ends the run
// at the first failed write. The lines converted before a bad line are
// written before its error is reported.
void ConvertStream(const FColorPipeline& Pipeline, bool bJson)
{
	constexpr std::size_t BlockSize = 1 << 16;
	std::string Out;
	Out.reserve(2 * BlockSize);
	const FColorConversion Convert = [&Pipeline](const FLinearColor& Color) { return Pipeline.Run(Color); };
	FLineReader Reader(
	    [&](std::string_view Line, long long LineNumber)
	    {
		    ConvertColorLine(Line, LineNumber, Convert, bJson, Out);
		    if (Out.size() >= BlockSize)
		    {
			    WriteOut(Out);
			    Out.clear();
		    }
	    });
	try
	{
		ReadLines(0, Reader);
	}
	catch (const FToolError&)
	{
		if (!HasOutputFailed())
		{
			WriteOut(Out);
		}
		throw;
	}
	WriteOut(Out);
}

void Convert(const FConvertOptions& Options)
{
	const std::size_t Count = Options.Channels.size();
	if (Count != 0 && Count != 3 && Count != 4)
	{
		throw FToolError("convert takes R G B [A] (3 or 4 numbers), or none to read standard input; got " +
		                 std::to_string(Count));
	}
	float Values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	for (std::size_t Index = 0; Index < Count; ++Index)
	{
		Values[Index] = ParseFloatArgument(Options.Channels[Index], ChannelNames[Index]);
	}
	const FColorPipeline Pipeline(Options.Pipeline);
	if (Count == 0)
	{
		ConvertStream(Pipeline, Options.bJson);
		return;
	}
	std::string Out;
	AppendColorLine(Out, Pipeline.Run(FLinearColor(Values[0], Values[1], Values[2], Values[3])), Options.bJson);
	WriteOut(Out);
}

}  // namespace

void AddConvertCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "convert", "Decode a color, carry it from one color space to another and encode it. With no color "
	               "arguments, read one color per line from standard input (R G B [A], separated by spaces, tabs "
	               "or commas; blank lines and lines starting with # are passed through) and write one per line");
	auto Options = std::make_shared<FConvertOptions>();
	Options->Pipeline.AddTo(*Command);
	Command->add_option("color", Options->Channels, "R G B [A] (A defaults to 1); none: read standard input");
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options] { Convert(*Options); });
}

}  // namespace Vesk::ColorTool
