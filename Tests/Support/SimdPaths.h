// Every instruction-set path of the span forms, in the enumeration's order,
// taken from ESimdPath::Max: a path added to the enumeration is run by every
// test that walks these, with the name GetSimdPathName gives it.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "SimdPath.h"

namespace VeskTest
{

inline constexpr std::size_t SimdPathCount = static_cast<std::size_t>(Vesk::Color::ESimdPath::Max);

/// Every path, slowest first.
inline constexpr std::array<Vesk::Color::ESimdPath, SimdPathCount> AllSimdPaths = []
{
	std::array<Vesk::Color::ESimdPath, SimdPathCount> Paths{};
	for (std::size_t Index = 0; Index < Paths.size(); ++Index)
	{
		Paths[Index] = static_cast<Vesk::Color::ESimdPath>(Index);
	}
	return Paths;
}();

/// The paths this processor runs, slowest first: the ones a test can take.
inline std::vector<Vesk::Color::ESimdPath> SupportedSimdPaths()
{
	std::vector<Vesk::Color::ESimdPath> Paths;
	for (unsigned Path = 0; Path <= static_cast<unsigned>(Vesk::Color::GetSupportedSimdPath()); ++Path)
	{
		Paths.push_back(static_cast<Vesk::Color::ESimdPath>(Path));
	}
	return Paths;
}

/// The path's name for test names and failure messages; "(no path)" for a
/// value that is none.
inline std::string SimdPathText(Vesk::Color::ESimdPath Path)
{
	const char* Name = Vesk::Color::GetSimdPathName(Path);
	return Name != nullptr ? Name : "(no path)";
}

}  // namespace VeskTest

namespace Vesk::Color
{
// Test names and failure messages show the path by name.
inline void PrintTo(ESimdPath Path, std::ostream* Stream) { *Stream << VeskTest::SimdPathText(Path); }
}  // namespace Vesk::Color
