#include <gtest/gtest.h>

#include "Diagnostics/Assertion.h"
#include "TestSupport.h"

using Vesk::FDebug;

TEST(Assertion, DefaultReportGoesToStandardErrorAndReturnsFalseWithoutDebugger)
{
	ASSERT_FALSE(FDebug::IsDebuggerPresent());
	const auto Before = FDebug::GetReportCount();
	testing::internal::CaptureStderr();
	const bool bBreak = FDebug::CheckVerifyFailedImpl("X > 0", "File.cpp", 42, nullptr, u"msg");
	const std::string Err = testing::internal::GetCapturedStderr();
	EXPECT_FALSE(bBreak);
	EXPECT_NE(Err.find("X > 0"), std::string::npos);
	EXPECT_NE(Err.find("File.cpp"), std::string::npos);
	EXPECT_NE(Err.find("42"), std::string::npos);
	EXPECT_NE(Err.find("msg"), std::string::npos);
	EXPECT_EQ(FDebug::GetReportCount(), Before + 1);
}

TEST(Assertion, InstalledHandlerSeesTheReportAndChoosesTheResult)
{
	VeskTest::FAssertionRecorder Recorder(/*bReturnValue=*/true);
	int Here = 0;
	EXPECT_TRUE(FDebug::CheckVerifyFailedImpl("false", "F.cpp", 7, &Here, nullptr));
	ASSERT_EQ(Recorder.Count(), 1u);
	EXPECT_EQ(Recorder.Get()[0].Expression, "false");
	EXPECT_EQ(Recorder.Get()[0].Line, 7);
	EXPECT_EQ(Recorder.Get()[0].Message, u"");
	EXPECT_EQ(Recorder.Get()[0].ProgramCounter, &Here);
}
