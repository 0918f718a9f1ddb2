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

// What one line of standard input holds.
enum class ELineKind
{
	Color,    // R G B [A]: converted
	Blank,    // nothing but separators: written as an empty line
	Comment,  // begins with '#' after separators: copied
};

// Parses one line. A color is stored in Color; other lines are left to the
// caller to copy, so that output lines match input lines.
ELineKind ParseLine(std::string_view Line, long long LineNumber, FLinearColor& Color)
{
	std::size_t Start = 0;
	while (Start < Line.size() && IsSeparator(Line[Start]))
	{
		++Start;
	}
	if (Start == Line.size())
	{
		return ELineKind::Blank;
	}
	if (Line[Start] == '#')
	{
		return ELineKind::Comment;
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
	Color = FLinearColor(Values[0], Values[1], Values[2], Values[3]);
	return ELineKind::Color;
}

// The lines parsed since the last flush: their colors are converted with
// one span call, then every line is written in input order.
class FLineBatch
{
public:
	FLineBatch(const Color::FColorConversion& InConversion, bool bInJson) : Conversion(InConversion), bJson(bInJson) {}

	void Add(std::string_view Line, long long LineNumber)
	{
		FLinearColor Color;
		const ELineKind Kind = ParseLine(Line, LineNumber, Color);
		if (Kind == ELineKind::Color)
		{
			Colors.push_back(Color);
		}
		else if (Kind == ELineKind::Comment)
		{
			Comments.emplace_back(Line);
		}
		Kinds.push_back(Kind);
	}

	std::size_t GetLineCount() const { return Kinds.size(); }

	void Flush(std::string& Out)
	{
		Conversion.Apply(Colors, Colors);
		std::size_t NextColor = 0;
		std::size_t NextComment = 0;
		for (const ELineKind Kind : Kinds)
		{
			if (Kind == ELineKind::Color)
			{
				AppendColor(Out, Colors[NextColor++], bJson);
				continue;
			}
			if (Kind == ELineKind::Comment)
			{
				Out += Comments[NextComment++];
			}
			Out += '\n';
		}
		Kinds.clear();
		Colors.clear();
		Comments.clear();
	}

private:
	const Color::FColorConversion& Conversion;
	bool bJson;
	std::vector<ELineKind> Kinds;
	std::vector<FLinearColor> Colors;
	std::vector<std::string> Comments;
};

// Reads standard input in large blocks and writes the results in large
// blocks: no flush per line, so the command keeps up in a pipe. The colors
// of each block go through the conversion in one span call.
void ConvertStream(const Color::FColorConversion& Conversion, bool bJson)
{
	constexpr std::size_t BlockSize = 1 << 16;
	std::string Pending;
	std::string Out;
	Out.reserve(2 * BlockSize);
	std::vector<char> Block(BlockSize);
	long long LineNumber = 0;
	FLineBatch Batch(Conversion, bJson);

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
			Batch.Add(std::string_view(Pending).substr(LineStart, NewLine - LineStart), ++LineNumber);
			LineStart = NewLine + 1;
		}
		Pending.erase(0, LineStart);
		if (bAll && !Pending.empty())
		{
			Batch.Add(Pending, ++LineNumber);
			Pending.clear();
		}
		Batch.Flush(Out);
		if (Out.size() >= BlockSize)
		{
			WriteOut(Out);
			Out.clear();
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
		// The lines before the failure are converted and kept.
		Batch.Flush(Out);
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
	const Color::FColorConversion Conversion = Options.Pipeline.MakeConversion();
	if (Count == 0)
	{
		ConvertStream(Conversion, Options.bJson);
		return;
	}
	std::string Out;
	AppendColor(Out, Conversion.Apply(FLinearColor(Values[0], Values[1], Values[2], Values[3])), Options.bJson);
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
