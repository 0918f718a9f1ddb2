// Run with VESK_ENGINE_INI naming a file (see CMakeLists.txt): the core
// library sets the configuration system up from it when it is loaded.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "Config/ConfigCache.h"

TEST(ConfigEnvironment, TheCoreLibraryLoadsTheFileNamedInTheEnvironment)
{
	const char* Path = std::getenv("VESK_ENGINE_INI");
	ASSERT_NE(Path, nullptr);
	ASSERT_NE(Vesk::GConfig, nullptr);
	EXPECT_TRUE(Vesk::GConfig->IsReadyForUse());
	EXPECT_EQ(Vesk::GEngineIni, Path);
	Vesk::Math::TVector2<double> Value{};
	ASSERT_TRUE(Vesk::GConfig->GetVector2D(u"/Script/Engine.RendererSettings", u"WhiteChromaticityCoordinate", Value,
	                                       Vesk::GEngineIni));
	EXPECT_EQ(Value.X, 0.32168);
	EXPECT_EQ(Value.Y, 0.33767);
}
