// convert: decode, transform and encode one color given as arguments, or
// every color read from standard input, one per line.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/CodeValues.h"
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
	FCodeValueOptions Forms;
	bool bJson = false;
};

// Where is "line N" on standard input, empty for the arguments; it names
// the color in an error.
void AppendColor(std::string& Out, const FLinearColor& Color, bool bJson, const FCodeValues& Codes,
                 const std::string& Where, int ExitCode)
{
	auto What = [&](int Channel) { return (Where.empty() ? "" : Where + ": ") + ChannelNames[Channel]; };
	const float Channels[4] = {Color.R, Color.G, Color.B, Color.A};
	if (Codes.IsHexOutput())
	{
		const std::string Hex = Codes.FormatHex(Color, Where.empty() ? std::string("the color") : Where, ExitCode);
		if (bJson)
		{
			FJsonWriter Json;
			Json.BeginObject().Key("hex").String(Hex).EndObject();
			Out += Json.GetText();
		}
		else
		{
			Out += Hex;
		}
		Out += '\n';
		return;
	}
	if (bJson)
	{
		static constexpr const char* Keys[4] = {"r", "g", "b", "a"};
		FJsonWriter Json;
		Json.BeginObject();
		for (int Channel = 0; Channel < 4; ++Channel)
		{
			Json.Key(Keys[Channel]);
			if (Codes.HasOutCodes())
			{
				Json.Integer(Codes.ToOutCode(Channels[Channel], What(Channel), ExitCode));
			}
			else
			{
				Json.Float(Channels[Channel]);
			}
		}
		Json.EndObject();
		Out += Json.GetText();
		Out += '\n';
		return;
	}
	for (int Channel = 0; Channel < 4; ++Channel)
	{
		if (Channel != 0)
		{
			Out += ' ';
		}
		Codes.AppendValue(Out, Channels[Channel], What(Channel), ExitCode);
	}
	Out += '\n';
}

bool IsSeparator(char Character)
{
	return Character == ' ' || Character == '\t' || Character == ',' || Character == '\r';
}

// Converts one line of standard input into Out. Blank lines stay blank and
// lines that begin with '#' are copied, so that output lines match input lines.
void ConvertLine(std::string_view Line, long long LineNumber, const FColorPipeline& Pipeline, bool bJson,
                 const FCodeValues& Codes, std::string& Out)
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
	const std::string Where = "line " + std::to_string(LineNumber);
	std::size_t TokenEnd = Start;
	while (TokenEnd < Line.size() && !IsSeparator(Line[TokenEnd]))
	{
		++TokenEnd;
	}
	std::size_t Rest = TokenEnd;
	while (Rest < Line.size() && IsSeparator(Line[Rest]))
	{
		++Rest;
	}
	// A line that is one hex color is a color, any other line that begins
	// with '#' a comment.
	if (Rest == Line.size())
	{
		if (const std::optional<FLinearColor> Hex =
		        Codes.ReadHex(Line.substr(Start, TokenEnd - Start), Where, ExitFailure))
		{
			AppendColor(Out, Pipeline.Run(*Hex), bJson, Codes, Where, ExitFailure);
			return;
		}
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
		Values[Count] = Codes.ReadValue(Field, Where, ChannelNames[Count], ExitFailure);
		++Count;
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
	AppendColor(Out, Pipeline.Run(FLinearColor(Values[0], Values[1], Values[2], Values[3])), bJson, Codes, Where,
	            ExitFailure);
}

// Reads standard input in large blocks and writes the results in large
// blocks: no flush per line, so the command keeps up in a pipe.
void ConvertStream(const FColorPipeline& Pipeline, bool bJson, const FCodeValues& Codes)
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
			            Codes, Out);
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
			ConvertLine(Pending, ++LineNumber, Pipeline, bJson, Codes, Out);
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
	const FCodeValues Codes(Options.Forms);
	const std::size_t Count = Options.Channels.size();
	std::optional<FLinearColor> Hex;
	if (Count == 1)
	{
		Hex = Codes.ReadHex(Options.Channels[0], "the color", ExitUsage);
	}
	if (Count == 1 && !Hex && !Options.Channels[0].empty() && Options.Channels[0][0] == '#')
	{
		throw FToolError("malformed hex color '" + Options.Channels[0].substr(0, 80) + "' (#RRGGBB or #RRGGBBAA)");
	}
	if (Count != 0 && Count != 3 && Count != 4 && !Hex)
	{
		throw FToolError("convert takes R G B [A] (3 or 4 numbers), #RRGGBB[AA], or none to read standard input; got " +
		                 std::to_string(Count) + (Count == 1 ? " value" : " values"));
	}
	float Values[4] = {0.0f, 0.0f, 0.0f, 1.0f};
	if (Hex)
	{
		Values[0] = Hex->R;
		Values[1] = Hex->G;
		Values[2] = Hex->B;
		Values[3] = Hex->A;
	}
	else
	{
		for (std::size_t Index = 0; Index < Count; ++Index)
		{
			Values[Index] = Codes.ReadValue(Options.Channels[Index], "", ChannelNames[Index], ExitUsage);
		}
	}
	const FColorPipeline Pipeline(Options.Pipeline);
	if (Count == 0)
	{
		ConvertStream(Pipeline, Options.bJson, Codes);
		return;
	}
	std::string Out;
	AppendColor(Out, Pipeline.Run(FLinearColor(Values[0], Values[1], Values[2], Values[3])), Options.bJson, Codes,
	            std::string(), ExitFailure);
	WriteOut(Out);
}

}  // namespace

void AddConvertCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "convert",
	    "Decode a color, carry it from one color space to another and encode it. With no color "
	    "arguments, read one color per line from standard input (R G B [A], separated by spaces, tabs "
	    "or commas, or one #RRGGBB[AA]; blank lines and other lines starting with # are passed through) and write "
	    "one per line");
	auto Options = std::make_shared<FConvertOptions>();
	Options->Pipeline.AddTo(*Command, EClampPolicy::None);
	Command->add_option("color", Options->Channels,
	                    "R G B [A] (A defaults to 1), or #RRGGBB[AA] (8-bit codes); none: read standard input");
	Options->Forms.AddTo(*Command, true);
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options] { Convert(*Options); });
}

}  // namespace Vesk::ColorTool
