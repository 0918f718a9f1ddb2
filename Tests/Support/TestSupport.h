// Helpers shared by the test suite.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Diagnostics/Assertion.h"
#include "Logging/LogOutput.h"

namespace VeskTest
{

/// Records every assertion report while alive; the handler returns
/// ReturnValue (false by default, so no debugger break is requested).
class FAssertionRecorder
{
public:
	struct FRecord
	{
		std::string Expression;
		std::string File;
		int Line;
		std::u16string Message;
		void* ProgramCounter;
	};

	explicit FAssertionRecorder(bool bReturnValue = false)
	{
		Records().clear();
		ReturnValue() = bReturnValue;
		Previous = Vesk::FDebug::SetAssertionHandler(&Handle);
	}
	~FAssertionRecorder() { Vesk::FDebug::SetAssertionHandler(Previous); }

	FAssertionRecorder(const FAssertionRecorder&) = delete;
	FAssertionRecorder& operator=(const FAssertionRecorder&) = delete;

	const std::vector<FRecord>& Get() const { return Records(); }
	std::size_t Count() const { return Records().size(); }
	void Clear() { Records().clear(); }

private:
	static std::vector<FRecord>& Records()
	{
		static std::vector<FRecord> Storage;
		return Storage;
	}
	static bool& ReturnValue()
	{
		static bool Value = false;
		return Value;
	}
	static bool Handle(const Vesk::FAssertionReport& Report)
	{
		Records().push_back({Report.Expression, Report.File, Report.Line, Report.Message, Report.ProgramCounter});
		return ReturnValue();
	}

	Vesk::FAssertionHandler Previous = nullptr;
};

/// Captures every emitted log line while alive.
class FLogCapture
{
public:
	struct FRecord
	{
		std::string Category;
		Vesk::ELogVerbosity::Type Verbosity;
		std::string Message;
	};

	FLogCapture()
	{
		Records().clear();
		Previous = Vesk::SetLogSink(&Handle);
	}
	~FLogCapture() { Vesk::SetLogSink(Previous); }

	FLogCapture(const FLogCapture&) = delete;
	FLogCapture& operator=(const FLogCapture&) = delete;

	const std::vector<FRecord>& Get() const { return Records(); }
	std::size_t Count() const { return Records().size(); }

private:
	static std::vector<FRecord>& Records()
	{
		static std::vector<FRecord> Storage;
		return Storage;
	}
	static void Handle(const Vesk::FLogLine& Line)
	{
		Records().push_back({Line.Category->GetCategoryName().ToString(), Line.Verbosity, Line.Message});
	}

	Vesk::FLogSink Previous = nullptr;
};

inline std::uint32_t Bits(float Value) { return std::bit_cast<std::uint32_t>(Value); }
inline std::uint64_t Bits(double Value) { return std::bit_cast<std::uint64_t>(Value); }

/// Bit equality where any NaN equals any NaN.
inline bool SameFloat(float A, float B) { return (std::isnan(A) && std::isnan(B)) || Bits(A) == Bits(B); }
inline bool SameDouble(double A, double B) { return (std::isnan(A) && std::isnan(B)) || Bits(A) == Bits(B); }

}  // namespace VeskTest

/// Bit-exact float comparison (NaN matches NaN), printing both values in full.
#define EXPECT_FLOAT_BITS(Expected, Actual)                                                                            \
	EXPECT_TRUE(::VeskTest::SameFloat((Expected), (Actual)))                                                           \
	    << "expected " << ::testing::PrintToString(static_cast<float>(Expected)) << " (0x" << std::hex                 \
	    << ::VeskTest::Bits(static_cast<float>(Expected)) << "), got "                                                 \
	    << ::testing::PrintToString(static_cast<float>(Actual)) << " (0x"                                              \
	    << ::VeskTest::Bits(static_cast<float>(Actual)) << std::dec << ")"

/// Bit-exact double comparison (NaN matches NaN).
#define EXPECT_DOUBLE_BITS(Expected, Actual)                                                                           \
	EXPECT_TRUE(::VeskTest::SameDouble((Expected), (Actual)))                                                          \
	    << "expected " << ::testing::PrintToString(static_cast<double>(Expected)) << ", got "                          \
	    << ::testing::PrintToString(static_cast<double>(Actual))
