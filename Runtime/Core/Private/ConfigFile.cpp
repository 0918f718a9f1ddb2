#include "ConfigFile.h"

#include <algorithm>

namespace Vesk::Private
{

namespace
{

// The order of the index: section name, key name; strings compared byte for
// byte as unsigned (std::char_traits<char>).
int CompareNames(std::string_view SectionA, std::string_view KeyA, std::string_view SectionB, std::string_view KeyB)
{
	const int BySection = SectionA.compare(SectionB);
	return BySection != 0 ? BySection : KeyA.compare(KeyB);
}

}  // namespace

FConfigFile::FConfigFile(std::string InText, std::vector<FConfigEntry> InEntries)
    : Text(std::move(InText)), Entries(std::move(InEntries))
{
	// Entries come in file order, so Key offsets grow with the line: sorting
	// by (section, key, line) and keeping the last of each run keeps the
	// later line. Keys of one section share the section's offset, which
	// spares most string comparisons of section names.
	const auto Less = [this](const FConfigEntry& A, const FConfigEntry& B)
	{
		if (A.Section != B.Section)
		{
			const int BySection = std::string_view(At(A.Section)).compare(At(B.Section));
			if (BySection != 0)
			{
				return BySection < 0;
			}
		}
		const int ByKey = std::string_view(At(A.Key)).compare(At(B.Key));
		return ByKey != 0 ? ByKey < 0 : A.Key < B.Key;
	};
	std::sort(Entries.begin(), Entries.end(), Less);

	const auto SameName = [this](const FConfigEntry& A, const FConfigEntry& B)
	{
		return CompareNames(At(A.Section), At(A.Key), At(B.Section), At(B.Key)) == 0;
	};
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
	const auto Found = std::lower_bound(Entries.begin(), Entries.end(), 0,
	                                    [&](const FConfigEntry& Entry, int)
	                                    { return CompareNames(At(Entry.Section), At(Entry.Key), Section, Key) < 0; });
	if (Found == Entries.end() || CompareNames(At(Found->Section), At(Found->Key), Section, Key) != 0)
	{
		return std::nullopt;
	}
	const char* const Name = At(Found->Key);
	return std::string_view(Name + std::char_traits<char>::length(Name) + 1);
}

}  // namespace Vesk::Private
