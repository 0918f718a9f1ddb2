#include "ConfigFile.h"

#include <algorithm>
#include <cstring>

namespace Vesk::Private
{

namespace
{

// The order of the index: section name, then key name, each compared byte
// for byte as unsigned char, a prefix first (strcmp's order). Names hold no
// NUL byte: the reader drops lines that do, and lookups come from
// NUL-terminated UTF-16.
int Compare(const char* Stored, std::string_view Wanted)
{
	for (const char Byte : Wanted)
	{
		const unsigned char Have = static_cast<unsigned char>(*Stored++);
		const unsigned char Want = static_cast<unsigned char>(Byte);
		if (Have != Want)
		{
			return Have < Want ? -1 : 1;  // the stored name's NUL is below every byte
		}
	}
	return *Stored == '\0' ? 0 : 1;
}

}  // namespace

FConfigFile::FConfigFile(std::string InText, std::vector<FConfigEntry> InEntries)
    : Text(std::move(InText)), Entries(std::move(InEntries))
{
	// Entries come in file order, so Key offsets grow with the line: sorting
	// by (section, key, line) and keeping the last of each run keeps the
	// later line. Keys of one section share the section's offset, which
	// spares most string comparisons of section names.
	const auto CompareEntries = [this](const FConfigEntry& A, const FConfigEntry& B)
	{
		const int BySection = A.Section == B.Section ? 0 : std::strcmp(At(A.Section), At(B.Section));
		return BySection != 0 ? BySection : std::strcmp(At(A.Key), At(B.Key));
	};
	std::sort(Entries.begin(), Entries.end(),
	          [&](const FConfigEntry& A, const FConfigEntry& B)
	          {
		          const int ByName = CompareEntries(A, B);
		          return ByName != 0 ? ByName < 0 : A.Key < B.Key;
	          });

	const auto SameName = [&](const FConfigEntry& A, const FConfigEntry& B) { return CompareEntries(A, B) == 0; };
	std::size_t Kept = 0;
	for (std::size_t I = 0; I < Entries.size(); ++I)
	{
		if (I + 1 < Entries.size() && SameName(Entries[I], Entries[I + 1]))
		{
			continue;  // a later line of the same key follows
		}
		Entries[Kept++] = Entries[I];
	}
	// The capacity is kept: it was counted exactly for the key lines, which
	// already fit the bound, and shrinking would copy the index once more.
	Entries.resize(Kept);
}

std::optional<std::string_view> FConfigFile::Find(std::string_view Section, std::string_view Key) const
{
	const auto CompareEntry = [&](const FConfigEntry& Entry)
	{
		const int BySection = Compare(At(Entry.Section), Section);
		return BySection != 0 ? BySection : Compare(At(Entry.Key), Key);
	};
	const auto Found = std::lower_bound(Entries.begin(), Entries.end(), 0,
	                                    [&](const FConfigEntry& Entry, int) { return CompareEntry(Entry) < 0; });
	if (Found == Entries.end() || CompareEntry(*Found) != 0)
	{
		return std::nullopt;
	}
	const char* const Name = At(Found->Key);
	return std::string_view(Name + std::char_traits<char>::length(Name) + 1);
}

}  // namespace Vesk::Private
