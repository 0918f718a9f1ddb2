#include "IniLineReader.h"

#include <cstring>
#include <optional>

#include <ini.h>

#include "Utf16ToUtf8.h"

namespace Vesk::Private
{

namespace
{

// The same set inih trims with (isspace in the C locale).
bool IsSpace(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

std::string_view TrimLeft(std::string_view Text)
{
	while (!Text.empty() && IsSpace(Text.front()))
	{
		Text.remove_prefix(1);
	}
	return Text;
}

std::string_view Trim(std::string_view Text)
{
	Text = TrimLeft(Text);
	while (!Text.empty() && IsSpace(Text.back()))
	{
		Text.remove_suffix(1);
	}
	return Text;
}

// A section header, given from its '[' on: the name between the brackets,
// trimmed. Only whitespace or a comment may follow the ']'.
std::optional<std::string> ParseSectionHeader(std::string_view Line)
{
	const std::size_t Close = Line.find(']');
	if (Close == std::string_view::npos)
	{
		return std::nullopt;
	}
	const std::string_view Rest = TrimLeft(Line.substr(Close + 1));
	if (!Rest.empty() && Rest.front() != ';' && Rest.front() != '#')
	{
		return std::nullopt;
	}
	return std::string(Trim(Line.substr(1, Close - 1)));
}

// inih reads a line at a time into a fixed buffer and cuts a longer line
// into pieces that it then parses as lines of their own, so the tail of a
// long line could turn into a key. It also takes an indented line as the
// continuation of the previous value, and it truncates long section names.
// This reader stands between the text and inih: it hands inih each physical
// line whole, with its indentation removed, or a blank line in place of a
// line that does not fit or holds a NUL byte; and it tracks sections itself
// (inih sees section headers as blank lines), so the handler files keys
// under the section this reader last accepted.
struct FParseState
{
	std::string_view Text;
	std::size_t Position = 0;
	std::optional<std::string> Section;  ///< none before the first header and after a malformed one
	FConfigFile* File = nullptr;
};

char* ReadLine(char* Buffer, int BufferSize, void* Stream)
{
	FParseState& State = *static_cast<FParseState*>(Stream);
	if (State.Position >= State.Text.size() || BufferSize < 2)
	{
		return nullptr;
	}
	std::size_t End = State.Text.find('\n', State.Position);
	if (End == std::string_view::npos)
	{
		End = State.Text.size();
	}
	std::string_view Line = State.Text.substr(State.Position, End - State.Position);
	State.Position = End + 1;
	if (!Line.empty() && Line.back() == '\r')
	{
		Line.remove_suffix(1);
	}

	// The buffer must hold the line, the '\n' we end it with, and the NUL.
	const bool bUsable = Line.size() <= std::size_t(BufferSize) - 2 && Line.find('\0') == std::string_view::npos;
	Line = TrimLeft(Line);
	std::string_view ForInih;
	if (!Line.empty() && Line.front() == '[')
	{
		State.Section = bUsable ? ParseSectionHeader(Line) : std::nullopt;
	}
	else if (bUsable)
	{
		ForInih = Line;
	}
	if (!ForInih.empty())  // an empty view may have no data pointer at all
	{
		std::memcpy(Buffer, ForInih.data(), ForInih.size());
	}
	Buffer[ForInih.size()] = '\n';
	Buffer[ForInih.size() + 1] = '\0';
	return Buffer;
}

int StoreKey(void* User, const char* /*InihSection*/, const char* Name, const char* Value)
{
	FParseState& State = *static_cast<FParseState*>(User);
	if (State.Section && Name != nullptr && *Name != '\0' && Value != nullptr)
	{
		(*State.File)[*State.Section].insert_or_assign(Name, Value);
	}
	return 1;  // a key we do not keep is not an error worth stopping for
}

}  // namespace

FConfigFile ParseIni(std::string_view Bytes)
{
	const std::string Text = ToUtf8Text(Bytes);
	FConfigFile File;
	FParseState State;
	State.Text = Text;
	State.File = &File;
	// The result is the first line inih could not parse; such lines are
	// ignored, so it is of no use here.
	ini_parse_stream(&ReadLine, &State, &StoreKey, &State);
	return File;
}

}  // namespace Vesk::Private
