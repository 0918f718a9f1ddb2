#include "Config/ConfigCache.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <system_error>
#include <unordered_map>

#include <ini.h>

namespace Vesk
{

namespace
{

using FConfigSection = std::unordered_map<std::string, std::string>;  // key -> value, UTF-8
using FConfigFile = std::unordered_map<std::string, FConfigSection>;  // section name -> keys

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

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

// Appends the UTF-8 form of UTF-16 text. An unpaired surrogate becomes
// U+FFFD when bReplaceInvalid is set; otherwise the conversion stops there
// and returns false.
bool AppendUtf8(std::string& Out, std::u16string_view Units, bool bReplaceInvalid)
{
	for (std::size_t I = 0; I < Units.size(); ++I)
	{
		char32_t Code = Units[I];
		if (Code >= 0xD800 && Code <= 0xDFFF)
		{
			const bool bPair =
			    Code <= 0xDBFF && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 && Units[I + 1] <= 0xDFFF;
			if (bPair)
			{
				Code = 0x10000 + ((Code - 0xD800) << 10) + (char32_t(Units[I + 1]) - 0xDC00);
				++I;
			}
			else if (bReplaceInvalid)
			{
				Code = 0xFFFD;
			}
			else
			{
				return false;
			}
		}
		if (Code < 0x80)
		{
			Out.push_back(char(Code));
		}
		else if (Code < 0x800)
		{
			Out.push_back(char(0xC0 | (Code >> 6)));
			Out.push_back(char(0x80 | (Code & 0x3F)));
		}
		else if (Code < 0x10000)
		{
			Out.push_back(char(0xE0 | (Code >> 12)));
			Out.push_back(char(0x80 | ((Code >> 6) & 0x3F)));
			Out.push_back(char(0x80 | (Code & 0x3F)));
		}
		else
		{
			Out.push_back(char(0xF0 | (Code >> 18)));
			Out.push_back(char(0x80 | ((Code >> 12) & 0x3F)));
			Out.push_back(char(0x80 | ((Code >> 6) & 0x3F)));
			Out.push_back(char(0x80 | (Code & 0x3F)));
		}
	}
	return true;
}

std::optional<std::string> ToUtf8(const UTF16CHAR* Text)
{
	std::string Out;
	if (Text == nullptr || !AppendUtf8(Out, Text, /*bReplaceInvalid=*/false))
	{
		return std::nullopt;
	}
	return Out;
}

// The file's bytes as UTF-8 text: a UTF-8 byte order mark is dropped, a file
// that starts with a UTF-16 byte order mark is converted (an odd last byte
// of a truncated file is dropped). Anything else is taken as it is.
std::string ToUtf8Text(std::string_view Bytes)
{
	if (Bytes.starts_with("\xEF\xBB\xBF"))
	{
		return std::string(Bytes.substr(3));
	}
	const bool bLittle = Bytes.starts_with("\xFF\xFE");
	if (!bLittle && !Bytes.starts_with("\xFE\xFF"))
	{
		return std::string(Bytes);
	}
	std::u16string Units;
	Units.reserve(Bytes.size() / 2);
	for (std::size_t I = 2; I + 1 < Bytes.size(); I += 2)
	{
		const char16_t First = static_cast<unsigned char>(Bytes[I]);
		const char16_t Second = static_cast<unsigned char>(Bytes[I + 1]);
		Units.push_back(bLittle ? char16_t(First | (Second << 8)) : char16_t((First << 8) | Second));
	}
	std::string Out;
	AppendUtf8(Out, Units, /*bReplaceInvalid=*/true);
	return Out;
}

std::optional<std::string> ReadWholeFile(const std::string& Filename)
{
	std::FILE* File = std::fopen(Filename.c_str(), "rb");
	if (File == nullptr)
	{
		return std::nullopt;
	}
	std::string Bytes;
	char Buffer[1 << 16];
	std::size_t Count;
	bool bTooLarge = false;
	while ((Count = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
	{
		Bytes.append(Buffer, Count);
		if (Bytes.size() > FConfigCacheIni::MaxFileSize)
		{
			bTooLarge = true;
			break;
		}
	}
	const bool bFailed = bTooLarge || std::ferror(File) != 0;
	std::fclose(File);
	if (bFailed)
	{
		return std::nullopt;
	}
	return Bytes;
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

// A cursor over a vector's text.
struct FVectorText
{
	std::string_view Text;
	std::size_t Position = 0;

	void SkipBlanks()
	{
		while (Position < Text.size() && IsBlank(Text[Position]))
		{
			++Position;
		}
	}

	// Skips blanks, then takes Expected.
	bool Take(char Expected)
	{
		SkipBlanks();
		if (Position < Text.size() && Text[Position] == Expected)
		{
			++Position;
			return true;
		}
		return false;
	}

	// Skips blanks, then takes a finite decimal number.
	bool TakeNumber(double& Number)
	{
		SkipBlanks();
		const char* First = Text.data() + Position;
		const char* const Last = Text.data() + Text.size();
		// from_chars takes a '-' but no '+'; a sign after a '+' is no number.
		if (First != Last && *First == '+')
		{
			++First;
			if (First == Last || *First == '+' || *First == '-')
			{
				return false;
			}
		}
		double Parsed = 0.0;
		const std::from_chars_result Result = std::from_chars(First, Last, Parsed, std::chars_format::general);
		if (Result.ec != std::errc() || !std::isfinite(Parsed))
		{
			return false;
		}
		Position = std::size_t(Result.ptr - Text.data());
		Number = Parsed;
		return true;
	}

	bool AtEnd()
	{
		SkipBlanks();
		return Position == Text.size();
	}
};

}  // namespace

struct FConfigCacheIni::FImpl
{
	mutable std::shared_mutex Mutex;
	std::unordered_map<std::string, FConfigFile> Files;  // file name -> content
};

FConfigCacheIni::FConfigCacheIni() : Impl(std::make_unique<FImpl>()) {}

FConfigCacheIni::~FConfigCacheIni() = default;

bool FConfigCacheIni::LoadFile(const std::string& Filename)
{
	const std::optional<std::string> Bytes = ReadWholeFile(Filename);
	FConfigFile File = Bytes ? ParseIni(*Bytes) : FConfigFile();
	std::unique_lock Lock(Impl->Mutex);
	Impl->Files.insert_or_assign(Filename, std::move(File));
	return Bytes.has_value();
}

void FConfigCacheIni::LoadFromText(const std::string& Filename, std::string_view Text)
{
	FConfigFile File = ParseIni(Text);
	std::unique_lock Lock(Impl->Mutex);
	Impl->Files.insert_or_assign(Filename, std::move(File));
}

bool FConfigCacheIni::GetVector2D(const UTF16CHAR* Section, const UTF16CHAR* Key, Math::TVector2<double>& Value,
                                  const std::string& Filename) const
{
	ReadCount.fetch_add(1, std::memory_order_relaxed);
	const std::optional<std::string> SectionName = ToUtf8(Section);
	const std::optional<std::string> KeyName = ToUtf8(Key);
	if (!SectionName || !KeyName)
	{
		return false;
	}
	std::shared_lock Lock(Impl->Mutex);
	const auto FoundFile = Impl->Files.find(Filename);
	if (FoundFile == Impl->Files.end())
	{
		return false;
	}
	const auto FoundSection = FoundFile->second.find(*SectionName);
	if (FoundSection == FoundFile->second.end())
	{
		return false;
	}
	const auto FoundKey = FoundSection->second.find(*KeyName);
	if (FoundKey == FoundSection->second.end())
	{
		return false;
	}
	return ParseVector2D(FoundKey->second, Value);
}

bool FConfigCacheIni::ParseVector2D(std::string_view Text, Math::TVector2<double>& Value)
{
	FVectorText Cursor{Text};
	double X = 0.0;
	double Y = 0.0;
	const bool bParsed = Cursor.Take('(') && Cursor.Take('X') && Cursor.Take('=') && Cursor.TakeNumber(X) &&
	                     Cursor.Take(',') && Cursor.Take('Y') && Cursor.Take('=') && Cursor.TakeNumber(Y) &&
	                     Cursor.Take(')') && Cursor.AtEnd();
	if (bParsed)
	{
		Value.X = X;
		Value.Y = Y;
	}
	return bParsed;
}

FConfigCacheIni* GConfig = nullptr;
std::string GEngineIni;

namespace
{
// The cache that InitializeConfigSystem made. When the library goes away
// while GConfig still points at it, GConfig is cleared with it.
struct FOwnedConfig
{
	std::unique_ptr<FConfigCacheIni> Cache;

	~FOwnedConfig()
	{
		if (GConfig == Cache.get())
		{
			GConfig = nullptr;
		}
	}
};
FOwnedConfig OwnedConfig;
}  // namespace

void InitializeConfigSystem(const std::string& EngineIniPath)
{
	auto Cache = std::make_unique<FConfigCacheIni>();
	Cache->LoadFile(EngineIniPath);
	Cache->SetReadyForUse(true);
	GEngineIni = EngineIniPath;
	GConfig = Cache.get();
	OwnedConfig.Cache = std::move(Cache);
}

void ShutdownConfigSystem()
{
	GConfig = nullptr;
	GEngineIni.clear();
	OwnedConfig.Cache.reset();
}

namespace
{
// Tools name the engine configuration file in the environment; this runs
// when the library is loaded, after the objects above are initialised.
[[maybe_unused]] const bool bConfigFromEnvironment = []
{
	const char* Path = std::getenv("VESK_ENGINE_INI");
	if (Path != nullptr && *Path != '\0')
	{
		InitializeConfigSystem(Path);
	}
	return true;
}();
}  // namespace

}  // namespace Vesk
