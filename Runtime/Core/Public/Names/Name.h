// FName: the host's name type for categories and other registered things.
#pragma once

#include <string>

#include "CoreExport.h"

namespace Vesk
{

/// How an FName constructor treats a name not seen before.
enum EFindName : int32
{
	FindOnly = 0,   ///< only look the name up
	FindOrAdd = 1,  ///< add the name when it is new
};

/// A case-sensitive name made from UTF-16 text.
class FName
{
public:
	FName() = default;
	VESK_CORE_API FName(const UTF16CHAR* Name, EFindName FindType = FindOrAdd);

	const std::u16string& GetPlainText() const { return Text; }
	/// The name as UTF-8 (ASCII as is; other code units as '?').
	VESK_CORE_API std::string ToString() const;
	bool IsNone() const { return Text.empty(); }

	friend bool operator==(const FName& A, const FName& B) { return A.Text == B.Text; }

private:
	std::u16string Text;
};

}  // namespace Vesk
