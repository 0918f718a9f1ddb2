#include <gtest/gtest.h>

#include "Logging/LogCategory.h"
#include "Logging/LogOutput.h"
#include "TestSupport.h"

using namespace Vesk;

TEST(Logging, CategoryIsFoundByNameWhileAlive)
{
	{
		FLogCategoryBase Category(FName(u"LogTestFind"), ELogVerbosity::Log, ELogVerbosity::Trace);
		EXPECT_EQ(FLogCategoryBase::Find(FName(u"LogTestFind")), &Category);
	}
	EXPECT_EQ(FLogCategoryBase::Find(FName(u"LogTestFind")), nullptr);
}

TEST(Logging, VerbosityIsLimitedByCompileTimeVerbosity)
{
	FLogCategoryBase Category(FName(u"LogTestLimit"), ELogVerbosity::Trace, ELogVerbosity::Info);
	EXPECT_EQ(Category.GetVerbosity(), ELogVerbosity::Info);
	Category.SetVerbosity(ELogVerbosity::Error);
	EXPECT_EQ(Category.GetVerbosity(), ELogVerbosity::Error);
	Category.SetVerbosity(ELogVerbosity::Trace);
	EXPECT_EQ(Category.GetVerbosity(), ELogVerbosity::Info);
}

TEST(Logging, SuppressionFollowsTheCurrentVerbosity)
{
	FLogCategoryBase Category(FName(u"LogTestFilter"), ELogVerbosity::Warning, ELogVerbosity::Trace);
	EXPECT_FALSE(Category.IsSuppressed(ELogVerbosity::Warning));
	EXPECT_FALSE(Category.IsSuppressed(ELogVerbosity::Error));
	EXPECT_TRUE(Category.IsSuppressed(ELogVerbosity::Info));
	Category.SetVerbosity(ELogVerbosity::Error);
	EXPECT_TRUE(Category.IsSuppressed(ELogVerbosity::Warning));
}

TEST(Logging, BasicLogFormatsAndReachesTheSink)
{
	FLogCategoryBase Category(FName(u"LogTestSink"), ELogVerbosity::Log, ELogVerbosity::Trace);
	static const Logging::Private::FStaticBasicLogRecord Record = {"value %d of %s", __FILE__, __LINE__,
	                                                               ELogVerbosity::Warning};
	VeskTest::FLogCapture Capture;
	Logging::Private::BasicLog(Category, &Record, 255, "x");
	ASSERT_EQ(Capture.Count(), 1u);
	EXPECT_EQ(Capture.Get()[0].Category, "LogTestSink");
	EXPECT_EQ(Capture.Get()[0].Verbosity, ELogVerbosity::Warning);
	EXPECT_EQ(Capture.Get()[0].Message, "value 255 of x");
}

TEST(Logging, DefaultSinkWritesToStandardError)
{
	FLogCategoryBase Category(FName(u"LogTestStderr"), ELogVerbosity::Log, ELogVerbosity::Trace);
	static const Logging::Private::FStaticBasicLogRecord Record = {"hello %d", __FILE__, __LINE__,
	                                                               ELogVerbosity::Warning};
	testing::internal::CaptureStderr();
	Logging::Private::BasicLog(Category, &Record, 7);
	const std::string Err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(Err, "LogTestStderr: Warning: hello 7\n");
}
