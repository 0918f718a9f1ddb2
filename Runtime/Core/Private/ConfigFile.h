// One INI file as the configuration cache holds it: the file's own text,
// with its section names, keys and values rewritten in place as
// NUL-terminated strings, and a sorted index of 8 bytes per key. Nothing is
// allocated per section or per key, so a file costs its text plus the index:
// at most 4 times its size, since a key line takes at least 3 bytes ("a=\n").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vesk::Private
{

/// Where one key lives in the text: the offsets of its section's name and of
/// its own name. Its value follows the name's NUL.
struct FConfigEntry
{
	std::uint32_t Section;
	std::uint32_t Key;
};

class FConfigFile
{
public:
	/// A file with no keys.
	FConfigFile() = default;

	/// Takes Text, in which every offset of Entries starts a NUL-terminated
	/// string (and every key's value follows its name's NUL), and one entry
	/// per key line in the order of the file. A later line with the same key
	/// in the same section replaces an earlier one.
	FConfigFile(std::string Text, std::vector<FConfigEntry> Entries);

	/// The value (UTF-8) of Key in Section, or none.
	std::optional<std::string_view> Find(std::string_view Section, std::string_view Key) const;

	/// Number of distinct keys.
	std::size_t GetKeyCount() const { return Entries.size(); }

	/// Bytes allocated for the text and the index.
	std::size_t GetHeldBytes() const { return Text.capacity() + Entries.capacity() * sizeof(FConfigEntry); }

private:
	const char* At(std::uint32_t Offset) const { return Text.data() + Offset; }

	std::string Text;
	std::vector<FConfigEntry> Entries;  ///< by section name, then key name
};

}  // namespace Vesk::Private
