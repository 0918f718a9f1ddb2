// The module as a host loads it: dlopen runs its static initialisation,
// dlclose destroys what it owns. This executable links only the core
// library, so closing the module really unloads it.
//
// The order of the initialisation (working color space, then the log
// category) follows from both objects being defined, in that order, in one
// translation unit of the module. To watch it happen, this executable
// defines the log category constructor itself (with the constructor's
// symbol name, exported): the module's call binds here first, looks at the
// working color space, then runs the core library's constructor.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "Config/ConfigCache.h"
#include "Logging/LogCategory.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

using namespace Vesk;

namespace
{

constexpr const char* ModulePath = VESK_MODULE_PATH;
constexpr const char* GetWorkingSymbol = "_ZN4Vesk5Color11FColorSpace10GetWorkingEv";
#define VESK_CATEGORY_CONSTRUCTOR_SYMBOL "_ZN4Vesk16FLogCategoryBaseC1ERKNS_5FNameENS_13ELogVerbosity4TypeES5_"

using FGetWorking = const Color::FColorSpace& (*)();
using FCategoryConstructor = void (*)(FLogCategoryBase*, const FName&, ELogVerbosity::Type, ELogVerbosity::Type);

// What the working color space was while the module's category was being built.
struct FSeenAtCategoryCreation
{
	int Count = 0;
	bool bWorkingSpaceFound = false;
	bool bIsSRGB = false;
	Color::FColorSpaceChromaticities Chromaticities{};
} Seen;

void* FindLoadedModule() { return dlopen(ModulePath, RTLD_NOW | RTLD_NOLOAD); }

FLogCategoryBase* FindCategory() { return FLogCategoryBase::Find(FName(u"LogTransferFunctions", FindOnly)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) void
InterposedCategoryConstructor(FLogCategoryBase* This, const FName& Name, ELogVerbosity::Type DefaultVerbosity,
                              ELogVerbosity::Type CompileTimeVerbosity) __asm__(VESK_CATEGORY_CONSTRUCTOR_SYMBOL);

void InterposedCategoryConstructor(FLogCategoryBase* This, const FName& Name, ELogVerbosity::Type DefaultVerbosity,
                                   ELogVerbosity::Type CompileTimeVerbosity)
{
	if (Name == FName(u"LogTransferFunctions"))
	{
		++Seen.Count;
		// The module is being initialised: it is mapped, but dlopen has not returned yet.
		if (void* Module = FindLoadedModule())
		{
			if (const auto GetWorking = reinterpret_cast<FGetWorking>(dlsym(Module, GetWorkingSymbol)))
			{
				const Color::FColorSpace& Working = GetWorking();
				Seen.bWorkingSpaceFound = true;
				Seen.bIsSRGB = Working.IsSRGB();
				Seen.Chromaticities = Working.GetChromaticities();
			}
			dlclose(Module);
		}
	}
	static const auto CoreConstructor =
	    reinterpret_cast<FCategoryConstructor>(dlsym(RTLD_NEXT, VESK_CATEGORY_CONSTRUCTOR_SYMBOL));
	ASSERT_NE(CoreConstructor, nullptr);
	CoreConstructor(This, Name, DefaultVerbosity, CompileTimeVerbosity);
}

namespace
{

class ModuleLoad : public testing::Test
{
protected:
	void SetUp() override
	{
		// A ready cache with no keys: the read at load makes no report.
		InitializeConfigSystem(Dir.PathOf("NoEngine.ini"));
		ASSERT_EQ(FindLoadedModule(), nullptr);
		ASSERT_EQ(FindCategory(), nullptr);
	}
	void TearDown() override { ShutdownConfigSystem(); }

	VeskTest::FScratchFolder Dir;
	VeskTest::FAssertionRecorder Recorder;
};

TEST_F(ModuleLoad, LoadBuildsTheWorkingSpaceThenTheCategoryAndUnloadDestroysIt)
{
	void* Module = dlopen(ModulePath, RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE(Module, nullptr) << dlerror();

	// The working color space was already sRGB when the category was built.
	EXPECT_EQ(Seen.Count, 1);
	EXPECT_TRUE(Seen.bWorkingSpaceFound);
	EXPECT_TRUE(Seen.bIsSRGB);
	const double Expected[4][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}};
	for (int I = 0; I < 4; ++I)
	{
		EXPECT_DOUBLE_BITS(Expected[I][0], Seen.Chromaticities[I].X);
		EXPECT_DOUBLE_BITS(Expected[I][1], Seen.Chromaticities[I].Y);
	}

	const FLogCategoryBase* Category = FindCategory();
	ASSERT_NE(Category, nullptr);
	EXPECT_EQ(Category->GetVerbosity(), ELogVerbosity::Log);
	EXPECT_EQ(int(Category->GetVerbosity()), 5);
	EXPECT_EQ(Category->GetCompileTimeVerbosity(), ELogVerbosity::Trace);

	ASSERT_EQ(dlclose(Module), 0) << dlerror();
	EXPECT_EQ(FindLoadedModule(), nullptr) << "the module is still mapped";
	EXPECT_EQ(FindCategory(), nullptr);
	EXPECT_EQ(Recorder.Count(), 0u);
}

TEST_F(ModuleLoad, LoadingAgainStartsFromFreshState)
{
	void* Module = dlopen(ModulePath, RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE(Module, nullptr) << dlerror();
	FindCategory()->SetVerbosity(ELogVerbosity::Error);
	EXPECT_EQ(GConfig->GetReadCount(), 4u);  // the first GetWorking, made while the category was built
	ASSERT_EQ(dlclose(Module), 0);
	ASSERT_EQ(FindLoadedModule(), nullptr);

	Module = dlopen(ModulePath, RTLD_NOW | RTLD_LOCAL);
	ASSERT_NE(Module, nullptr) << dlerror();
	EXPECT_EQ(Seen.Count, 2);
	EXPECT_TRUE(Seen.bIsSRGB);
	EXPECT_EQ(GConfig->GetReadCount(), 8u) << "a fresh one-time guard reads the configuration again";
	ASSERT_NE(FindCategory(), nullptr);
	EXPECT_EQ(FindCategory()->GetVerbosity(), ELogVerbosity::Log) << "a fresh category";
	ASSERT_EQ(dlclose(Module), 0);
	EXPECT_EQ(FindCategory(), nullptr);
}

}  // namespace
