#include "Support/ColorLine.h"

#include <optional>

#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

namespace
{

constexpr const char* ChannelNames[4] = {"R", "G", "B", "A"};

bool IsSeparator(char Character)
{
	return Character == ' ' || Character == '\t' || Character == ',' || Character == '\r';
}

[[noreturn]] void ThrowLineError(long long LineNumber, const std::string& What)
{
	throw FToolError("line " + std::to_string(LineNumber) + ": " + What, ExitFailure);
}

}  // namespace

void AppendColorLine(std::string& Out, const FLinearColor& Color, bool bJson, const FCodeValues& Codes,
                     const std::string& Where)
{
	// Formed apart and appended whole: a result without a code value throws
	// before anything of its line reaches Out.
	std::string Line;
	const float Channels[4] = {Color.R, Color.G, Color.B, Color.A};
	if (Codes.IsHexOutput())
	{
		const std::string Hex = Codes.FormatHex(Color, Where, ExitFailure);
		if (bJson)
		{
			FJsonWriter Json;
			Json.BeginObject().Key("hex").String(Hex).EndObject();
			Line = Json.GetText();
		}
		else
		{
			Line = Hex;
		}
	}
	else if (bJson)
	{
		static constexpr const char* Keys[4] = {"r", "g", "b", "a"};
		FJsonWriter Json;
		Json.BeginObject();
		for (int Channel = 0; Channel < 4; ++Channel)
		{
			Json.Key(Keys[Channel]);
			if (Codes.HasOutCodes())
			{
				Json.Integer(Codes.ToOutCode(Channels[Channel], Where, ChannelNames[Channel], ExitFailure));
			}
			else
			{
				Json.Float(Channels[Channel]);
			}
		}
		Json.EndObject();
		Line = Json.GetText();
	}
	else
	{
		for (int Channel = 0; Channel < 4; ++Channel)
		{
			if (Channel != 0)
			{
				Line += ' ';
			}
			Codes.AppendValue(Line, Channels[Channel], Where, ChannelNames[Channel], ExitFailure);
		}
	}
	Out += Line;
	Out += '\n';
}

void ConvertColorLine(std::string_view Line, long long LineNumber, const FColorConversion& Convert, bool bJson,
                      const FCodeValues& Codes, std::string& Out)
{
	std::size_t Start = 0;
	while (Start < Line.size() && IsSeparator(Line[Start]))
	{
		++Start;
	}
	// With --json they give nothing: the output is one JSON document per color.
	if (Start == Line.size())
	{
		if (!bJson)
		{
			Out += '\n';
		}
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
			AppendColorLine(Out, Convert(*Hex), bJson, Codes, Where);
			return;
		}
	}
	if (Line[Start] == '#')
	{
		if (!bJson)
		{
			Out.append(Line);
			Out += '\n';
		}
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
			ThrowLineError(LineNumber, "more than 4 numbers (expected R G B [A])");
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
		ThrowLineError(LineNumber,
		               "expected R G B [A], got " + std::to_string(Count) + (Count == 1 ? " number" : " numbers"));
	}
	AppendColorLine(Out, Convert(FLinearColor(Values[0], Values[1], Values[2], Values[3])), bJson, Codes, Where);
}

}  // namespace Vesk::ColorTool
