// The configuration reader: arbitrary bytes as an engine configuration file,
// with a key of our own appended. Checks what is read, not only that reading
// survives:
// - the appended key is found, with its value bit for bit;
// - LoadFile of the bytes and LoadFromText of the same bytes agree on every
//   lookup (the four chromaticity keys, names taken from the input, ours);
// - when the text is valid UTF-8, its UTF-16 forms (either byte order, with
//   a byte order mark) give the same lookups.
// The scratch file is removed after every input.
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Config/ConfigCache.h"
#include "FuzzHooks.h"
#include "Math/Vector.h"

using namespace Vesk;

namespace
{
const std::string& ScratchFile()
{
	static const std::string Path = "/tmp/vesk-fuzz-config-" + std::to_string(::getpid()) + ".ini";
	return Path;
}

// Strict UTF-8 to UTF-16; none for anything that is not valid UTF-8.
std::optional<std::u16string> ToUtf16(const std::string& Text)
{
	std::u16string Out;
	for (std::size_t I = 0; I < Text.size();)
	{
		const unsigned char Lead = static_cast<unsigned char>(Text[I]);
		const int Length = Lead < 0x80                    ? 1
		                   : Lead >= 0xC2 && Lead <= 0xDF ? 2
		                   : Lead >= 0xE0 && Lead <= 0xEF ? 3
		                   : Lead >= 0xF0 && Lead <= 0xF4 ? 4
		                                                  : 0;
		if (Length == 0 || I + std::size_t(Length) > Text.size())
		{
			return std::nullopt;
		}
		char32_t Code = Length == 1 ? Lead : Length == 2 ? Lead & 0x1F : Length == 3 ? Lead & 0x0F : Lead & 0x07;
		for (int K = 1; K < Length; ++K)
		{
			const unsigned char Next = static_cast<unsigned char>(Text[I + std::size_t(K)]);
			if ((Next & 0xC0) != 0x80)
			{
				return std::nullopt;
			}
			Code = (Code << 6) | (Next & 0x3F);
		}
		const char32_t Least[5] = {0, 0, 0x80, 0x800, 0x10000};
		if (Code < Least[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
		{
			return std::nullopt;
		}
		if (Code >= 0x10000)
		{
			Out.push_back(char16_t(0xD800 + ((Code - 0x10000) >> 10)));
			Out.push_back(char16_t(0xDC00 + ((Code - 0x10000) & 0x3FF)));
		}
		else
		{
			Out.push_back(char16_t(Code));
		}
		I += std::size_t(Length);
	}
	return Out;
}

std::string Utf16Bytes(const std::u16string& Units, bool bLittleEndian)
{
	std::string Bytes = bLittleEndian ? "\xFF\xFE" : "\xFE\xFF";
	for (const char16_t Unit : Units)
	{
		const char Low = char(Unit & 0xFF), High = char(Unit >> 8);
		Bytes += bLittleEndian ? Low : High;
		Bytes += bLittleEndian ? High : Low;
	}
	return Bytes;
}

// A name the reader keeps as it is: printable ASCII without the characters
// that mean something to it; never empty.
std::string NameFrom(const std::uint8_t* Data, std::size_t Size, std::size_t Offset, char Fallback)
{
	std::string Name(1, Fallback);
	for (std::size_t I = Offset; I < Size && I < Offset + 12; ++I)
	{
		const char C = char('A' + Data[I] % 26);
		Name.push_back(C);
	}
	return Name;
}

struct FLookup
{
	bool bFound;
	double X, Y;
	bool operator==(const FLookup& Other) const
	{
		return bFound == Other.bFound &&
		       (!bFound || (std::bit_cast<std::uint64_t>(X) == std::bit_cast<std::uint64_t>(Other.X) &&
		                    std::bit_cast<std::uint64_t>(Y) == std::bit_cast<std::uint64_t>(Other.Y)));
	}
};

FLookup Look(const FConfigCacheIni& Cache, const std::u16string& Section, const std::u16string& Key,
             const std::string& File)
{
	Math::TVector2<double> Value = {-1.0, -1.0};
	const bool bFound = Cache.GetVector2D(Section.c_str(), Key.c_str(), Value, File);
	return {bFound, Value.X, Value.Y};
}

std::u16string Widen(const std::string& Text) { return std::u16string(Text.begin(), Text.end()); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	VeskFuzz::InstallQuietHooks();

	// Our key: names and numbers from the input, appended on lines of their
	// own after the input's text, so that it is the last line of its name.
	const std::string Section = NameFrom(Data, Size, 0, 'S');
	const std::string Key = NameFrom(Data, Size, 12, 'K');
	double Numbers[2] = {0.25, -0.5};
	for (std::size_t I = 0; I < 2 && 24 + 8 * (I + 1) <= Size; ++I)
	{
		std::memcpy(&Numbers[I], Data + 24 + 8 * I, 8);
		// Any finite double has a text form the reader takes back exactly.
		if (!std::isfinite(Numbers[I]))
		{
			Numbers[I] = 1.0 / double(I + 3);
		}
	}
	char Value[96];
	std::snprintf(Value, sizeof(Value), "(X=%.17g,Y=%.17g)", Numbers[0], Numbers[1]);
	// A file that starts with a UTF-16 byte order mark is read as UTF-16:
	// our lines go in in the same form, after a byte that evens the length.
	const std::string Ours = "\n[" + Section + "]\n" + Key + "=" + Value + "\n";
	std::string Text(reinterpret_cast<const char*>(Data), Size);
	const bool bLittle = Text.starts_with("\xFF\xFE"), bBig = Text.starts_with("\xFE\xFF");
	if (bLittle || bBig)
	{
		if (Text.size() % 2 != 0)
		{
			Text += '\n';
		}
		Text += Utf16Bytes(std::u16string(Ours.begin(), Ours.end()), bLittle).substr(2);
	}
	else
	{
		Text += Ours;
	}

	std::FILE* File = std::fopen(ScratchFile().c_str(), "wb");
	if (File == nullptr)
	{
		return 0;
	}
	std::fwrite(Text.data(), 1, Text.size(), File);
	std::fclose(File);
	const FConfigReadStatus Status = InitializeConfigSystem(ScratchFile());
	::unlink(ScratchFile().c_str());
	VeskFuzz::Require(bool(Status));
	VeskFuzz::Require(GConfig != nullptr && GConfig->IsReadyForUse());  // any file, even junk, gives a ready cache

	FConfigCacheIni FromText;
	FromText.LoadFromText("text", Text);

	std::vector<std::pair<std::u16string, std::u16string>> Queries = {{Widen(Section), Widen(Key)}};
	for (const char16_t* Chromaticity : {u"RedChromaticityCoordinate", u"GreenChromaticityCoordinate",
	                                     u"BlueChromaticityCoordinate", u"WhiteChromaticityCoordinate"})
	{
		Queries.push_back({u"/Script/Engine.RendererSettings", Chromaticity});
	}
	// Section and key names from the input: its first two lines.
	const std::string Input(reinterpret_cast<const char*>(Data), Size);
	const std::size_t Break = Input.find('\n');
	const std::string First = Input.substr(0, Break);
	const std::string Rest = Break == std::string::npos ? std::string() : Input.substr(Break + 1);
	const std::string Second = Rest.substr(0, Rest.find('\n'));
	if (const auto A = ToUtf16(First), B = ToUtf16(Second); A && B)
	{
		Queries.push_back({*A, *B});
		Queries.push_back({*B, *A});
	}

	const FLookup Generated = Look(*GConfig, Queries[0].first, Queries[0].second, GEngineIni);
	VeskFuzz::Require(Generated.bFound && Generated == FLookup{true, Numbers[0], Numbers[1]});

	const std::optional<std::u16string> Units =
	    Text.starts_with("\xEF\xBB\xBF") || Text.starts_with("\xFF\xFE") || Text.starts_with("\xFE\xFF")
	        ? std::nullopt
	        : ToUtf16(Text);
	FConfigCacheIni Utf16;
	if (Units)
	{
		Utf16.LoadFromText("le", Utf16Bytes(*Units, true));
		Utf16.LoadFromText("be", Utf16Bytes(*Units, false));
	}
	for (const auto& [QuerySection, QueryKey] : Queries)
	{
		const FLookup FromFile = Look(*GConfig, QuerySection, QueryKey, GEngineIni);
		VeskFuzz::Require(FromFile == Look(FromText, QuerySection, QueryKey, "text"));
		if (Units)
		{
			VeskFuzz::Require(FromFile == Look(Utf16, QuerySection, QueryKey, "le"));
			VeskFuzz::Require(FromFile == Look(Utf16, QuerySection, QueryKey, "be"));
		}
	}
	ShutdownConfigSystem();
	return 0;
}
