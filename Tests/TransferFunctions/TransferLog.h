// The module's log category, found by name as a host would find it.
#pragma once

#include <gtest/gtest.h>

#include "Logging/LogCategory.h"
#include "Names/Name.h"

namespace VeskTest
{

inline Vesk::FLogCategoryBase& TransferLog()
{
	Vesk::FLogCategoryBase* Category =
	    Vesk::FLogCategoryBase::Find(Vesk::FName(u"LogTransferFunctions", Vesk::FindOrAdd));
	EXPECT_NE(Category, nullptr);
	return *Category;
}

}  // namespace VeskTest
