// The one way a command fails: a one-line message and an exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace Vesk::ColorTool
{

/// Exit status of a command line that cannot be run as written (unknown
/// option or name, malformed number, bad value).
inline constexpr int ExitUsage = 2;
/// Exit status of a failure while running (unreadable or unwritable file,
/// malformed line on standard input).
inline constexpr int ExitFailure = 1;

/// Thrown by the commands; main prints "vesk-color: <message>" on standard
/// error and exits with ExitCode.
class FToolError : public std::runtime_error
{
public:
	FToolError(const std::string& Message, int InExitCode = ExitUsage)
	    : std::runtime_error(Message), ExitCode(InExitCode)
	{
	}

	int ExitCode;
};

}  // namespace Vesk::ColorTool
