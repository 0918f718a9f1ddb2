// Quiet assertion and log hooks for fuzzing: reports are counted, not printed,
// and never ask for a debugger break.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Diagnostics/Assertion.h"
#include "Logging/LogOutput.h"

namespace VeskFuzz
{

inline std::uint64_t GLogLines = 0;

/// A property every input must keep: a violation is a finding.
inline void Require(bool bCondition)
{
	if (!bCondition)
	{
		std::abort();
	}
}

inline bool QuietReport(const Vesk::FAssertionReport&) { return false; }
inline void QuietLog(const Vesk::FLogLine&) { ++GLogLines; }

inline void InstallQuietHooks()
{
	static const bool bInstalled = []
	{
		Vesk::FDebug::SetAssertionHandler(&QuietReport);
		Vesk::SetLogSink(&QuietLog);
		return true;
	}();
	(void)bInstalled;
}

}  // namespace VeskFuzz
