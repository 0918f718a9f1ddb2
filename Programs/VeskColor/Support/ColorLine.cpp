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

void AppendColorLine(std::string& Out, const FLinearColor& Color, bool bJson)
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

void ConvertColorLine(std::string_view Line, long long LineNumber, const FColorConversion& Convert, bool bJson,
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
			ThrowLineError(LineNumber, "more than 4 numbers (expected R G B [A])");
		}
		const std::string_view Field = Line.substr(Position, FieldEnd - Position);
		const std::optional<float> Value = ParseFloat(Field);
		if (!Value)
		{
			ThrowLineError(LineNumber, "malformed number " + QuoteField(Field) + " for " + ChannelNames[Count]);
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
		ThrowLineError(LineNumber,
		               "expected R G B [A], got " + std::to_string(Count) + (Count == 1 ? " number" : " numbers"));
	}
	AppendColorLine(Out, Convert(FLinearColor(Values[0], Values[1], Values[2], Values[3])), bJson);
}

}  // namespace Vesk::ColorTool
