#include "Names/Name.h"

namespace Vesk
{

FName::FName(const UTF16CHAR* Name, EFindName /*FindType*/) : Text(Name ? Name : u"")
{
	// Names are plain values here: there is no global name table, so
	// FindOnly and FindOrAdd make the same name.
}

std::string FName::ToString() const
{
	std::string Out;
	Out.reserve(Text.size());
	for (const char16_t Unit : Text)
	{
		Out.push_back(Unit < 0x80 ? static_cast<char>(Unit) : '?');
	}
	return Out;
}

}  // namespace Vesk
