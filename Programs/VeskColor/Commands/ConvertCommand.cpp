// convert: decode, transform and encode one color given as arguments, or
// every color read from standard input, one per line.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/ColorPipeline.h"
#include "Support/JsonWriter.h"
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

void AppendColor(std::string& Out, const FLinearColor& Color, bool bJson)
{
	if (bJson)
	{
		FJsonWriter Json;
		Json.BeginObject().Key("r").Float(Color.R).Key("g").Float(Color.G).Key("b").Float(Color.B).Key("a").Float(
		    Color.A);
		Json.EndObject();
		Out += Json.GetText();
		Out += '\n';
		return;
	}
	char Line[4 * (MaxNumberText + 1)];
	char* End = AppendFloat(Line, Color.R);
	*End++ = ' ';
	End = AppendFloat(End, Color.G);
	*End++ = ' ';
	End = AppendFloat(End, Color.B);
	*End++ = ' ';
	End = AppendFloat(End, Color.A);
	*End++ = '\n';
	Out.append(Line, End);
}

bool IsSeparator(char Character)
{
	return Character == ' ' || Character == '\t' || Character == ',' || Character == '\r';
}

// Converts one line of standard input into Out. Blank lines stay blank and
// lines that begin with '#' are copied, so that output lines match input lines.
void ConvertLine(std::string_view Line, long long LineNumber, const FColorPipeline& Pipeline, bool bJson,
                 std::string& Out)
{
	std::size_t Start = 0;
	while (Start < Line.size() && IsSeparator(Line[Start]))
	{
		++Start;
	}
	if (Start == Line.size())
	{
		Out += '\n';
		return;
	}
	if (Line[Start] == '#')
	{
		Out.append(Line);
		Out += '\n';
		return;
	}

	float Values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	int Count = 0;
	std::size_t Position = Start;
	while (Position < Line.size())
	{
		std::size_t FieldEnd = Position;
		while (FieldEnd < Line.size() && !IsSeparator(Line[FieldEnd]))
		{
			++FieldEnd;
		}
		if (Count == 4)
		{
			throw FToolError("line " + std::to_string(LineNumber) + ": more than 4 numbers (expected R G B [A])",
			                 ExitFailure);
		}
		const std::string_view Field = Line.substr(Position, FieldEnd - Position);
		const std::optional<float> Value = ParseFloat(Field);
		if (!Value)
		{
			throw FToolError("line " + std::to_string(LineNumber) + ": malformed number '" + std::string(Field) +
			                     "' for " + ChannelNames[Count],
			                 ExitFailure);
		}
		Values[Count++] = *Value;
		Position = FieldEnd;
		while (Position < Line.size() && IsSeparator(Line[Position]))
		{
			++Position;
		}
	}
	if (Count < 3)
	{
		throw FToolError("line " + std::to_string(LineNumber) + ": expected R G B [A], got " + std::to_string(Count) +
		                     (Count == 1 ? " number" : " numbers"),
		                 ExitFailure);
	}
	AppendColor(Out, Pipeline.Run(FLinearColor(Values[0], Values[1], Values[2], Values[3])), bJson);
}

// Reads standard input in large blocks and writes the results in large
// blocks: no flush per line, so the command keeps up in a pipe.
void ConvertStream(const FColorPipeline& Pipeline, bool bJson)
{
	constexpr std::size_t BlockSize = 1 << 16;
	std::string Pending;
	std::string Out;
	Out.reserve(2 * BlockSize);
	std::vector<char> Block(BlockSize);
	long long LineNumber = 0;

	auto Drain = [&](bool bAll)
	{
		std::size_t LineStart = 0;
		for (;;)
		{
			const std::size_t NewLine = Pending.find('\n', LineStart);
			if (NewLine == std::string::npos)
			{
				break;
			}
			ConvertLine(std::string_view(Pending).substr(LineStart, NewLine - LineStart), ++LineNumber, Pipeline, bJson,
			            Out);
			LineStart = NewLine + 1;
			if (Out.size() >= BlockSize)
			{
				WriteOut(Out);
				Out.clear();
			}
		}
		Pending.erase(0, LineStart);
		if (bAll && !Pending.empty())
		{
			ConvertLine(Pending, ++LineNumber, Pipeline, bJson, Out);
			Pending.clear();
		}
	};

	try
	{
		for (;;)
		{
			const std::size_t Read = std::fread(Block.data(), 1, Block.size(), stdin);
			if (Read == 0)
			{
				break;
			}
			Pending.append(Block.data(), Read);
			Drain(false);
		}
		if (std::ferror(stdin))
		{
			throw FToolError(std::string("cannot read standard input: ") + std::strerror(errno), ExitFailure);
		}
		Drain(true);
	}
	catch (const FToolError&)
	{
		// The lines before the failure have been converted: they are kept.
		WriteOut(Out);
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
	AppendColor(Out, Pipeline.Run(FLinearColor(Values[0], Values[1], Values[2], Values[3])), Options.bJson);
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
