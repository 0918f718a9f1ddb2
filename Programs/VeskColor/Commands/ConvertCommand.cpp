// convert: decode, transform and encode one color given as arguments, or
// every color read from standard input, one per line.
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/CodeValueOptions.h"
#include "Pipeline/ColorPipeline.h"
#include "Support/ColorLine.h"
#include "Support/LineReader.h"
#include "Support/NumberText.h"
#include "Support/Output.h"
#include "Support/QuotedField.h"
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
	FCodeValueOptions Forms;
	bool bJson = false;
	// Neither: chosen by whether standard input or output is a terminal.
	bool bLineBuffered = false;
	bool bNoLineBuffered = false;
};

// Standard input a line at a time (Support/LineReader.h: linear, bounded),
// each line converted into one output line; the output goes out in large
// blocks, each write checked, so a closed pipe or a full disk ends the run
// at the first failed write. The lines converted before a bad line are
// written before its error is reported. Line buffered, the answers to every
// whole line read so far are written out before the next read waits, so that
// a program that writes one line and reads its answer gets it. A byte-order
// mark before the first line is skipped.
void ConvertStream(const FColorPipeline& Pipeline, bool bJson, bool bLineBuffered, const FCodeValues& Codes)
{
	constexpr std::size_t BlockSize = 1 << 16;
	std::string Out;
	Out.reserve(2 * BlockSize);
	const FColorConversion Convert = [&Pipeline](const FLinearColor& Color) { return Pipeline.Run(Color); };
	FLineReader Reader(
	    [&](std::string_view Line, long long LineNumber)
	    {
		    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
		    if (LineNumber == 1 && Line.substr(0, ByteOrderMark.size()) == ByteOrderMark)
		    {
			    Line.remove_prefix(ByteOrderMark.size());
		    }
		    ConvertColorLine(Line, LineNumber, Convert, bJson, Codes, Out);
		    if (Out.size() >= BlockSize)
		    {
			    WriteOut(Out);
			    Out.clear();
		    }
	    });
	try
	{
		ReadLines(0, Reader,
		          [&]
		          {
			          if (bLineBuffered && !Out.empty())
			          {
				          WriteOut(Out);
				          Out.clear();
				          FlushOut();
			          }
		          });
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
	const FCodeValues Codes(Options.Forms);
	const std::size_t Count = Options.Channels.size();
	std::optional<FLinearColor> Hex;
	if (Count == 1)
	{
		Hex = Codes.ReadHex(Options.Channels[0], "the color", ExitUsage);
		if (!Hex && !Options.Channels[0].empty() && Options.Channels[0][0] == '#')
		{
			throw FToolError("malformed hex color " + QuoteField(Options.Channels[0]) + " (#RRGGBB or #RRGGBBAA)");
		}
	}
	if (Count != 0 && Count != 3 && Count != 4 && !Hex)
	{
		throw FToolError("convert takes R G B [A] (3 or 4 numbers), #RRGGBB[AA], or none to read standard input; got " +
		                 std::to_string(Count) + (Count == 1 ? " value" : " values"));
	}
	FLinearColor Color(0.0f, 0.0f, 0.0f, 1.0f);
	if (Hex)
	{
		Color = *Hex;
	}
	else
	{
		float Values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
		for (std::size_t Index = 0; Index < Count; ++Index)
		{
			Values[Index] = Codes.ReadValue(Options.Channels[Index], "", ChannelNames[Index], ExitUsage);
		}
		Color = FLinearColor(Values[0], Values[1], Values[2], Values[3]);
	}
	const FColorPipeline Pipeline(Options.Pipeline);
	if (Count == 0)
	{
		const bool bLineBuffered =
		    Options.bLineBuffered ||
		    (!Options.bNoLineBuffered && (::isatty(STDIN_FILENO) != 0 || ::isatty(STDOUT_FILENO) != 0));
		ConvertStream(Pipeline, Options.bJson, bLineBuffered, Codes);
		return;
	}
	std::string Out;
	AppendColorLine(Out, Pipeline.Run(Color), Options.bJson, Codes, std::string());
	WriteOut(Out);
}

}  // namespace

void AddConvertCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "convert",
	    "Decode a color, carry it from one color space to another and encode it. With no color "
	    "arguments, read one color per line from standard input (R G B [A], separated by spaces, tabs "
	    "or commas, or one #RRGGBB[AA]; blank lines and other lines starting with # are passed through, or left "
	    "out with --json) and write one per line");
	auto Options = std::make_shared<FConvertOptions>();
	Options->Pipeline.AddTo(*Command, EClampPolicy::None);
	Command->add_option("color", Options->Channels,
	                    "R G B [A] (A defaults to 1), or #RRGGBB[AA] (8-bit codes); none: read standard input");
	AddCodeValueOptions(*Command, Options->Forms, true);
	AddJsonFlag(*Command, Options->bJson);
	CLI::Option* LineBuffered = Command->add_flag(
	    "--line-buffered", Options->bLineBuffered,
	    "on standard input: write each answer as soon as its line is read, for a program that reads the answers "
	    "line by line (the default when standard input or output is a terminal)");
	Command
	    ->add_flag("--no-line-buffered", Options->bNoLineBuffered,
	               "on standard input: write the answers in large blocks (the default for files and pipes)")
	    ->excludes(LineBuffered);
	Command->callback([Options] { Convert(*Options); });
}

}  // namespace Vesk::ColorTool
