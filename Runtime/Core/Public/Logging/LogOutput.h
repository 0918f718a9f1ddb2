// Formatted log output of the host.
#pragma once

#include "CoreExport.h"
#include "Logging/LogCategory.h"

namespace Vesk
{

/// One formatted line as a sink receives it.
struct FLogLine
{
	const FLogCategoryBase* Category;
	ELogVerbosity::Type Verbosity;
	const char* File;
	int32 Line;
	const char* Message;  ///< formatted text, without a newline
};

/// Receives every emitted line. The default sink writes
/// "Category: Verbosity: Message" to standard error.
using FLogSink = void (*)(const FLogLine& Line);

/// Installs Sink (null restores the default) and returns the one it
/// replaces. Not synchronised with concurrent log calls.
VESK_CORE_API FLogSink SetLogSink(FLogSink Sink);

/// Name of a verbosity as printed ("Warning", ...).
VESK_CORE_API const char* ToString(ELogVerbosity::Type Verbosity);

}  // namespace Vesk

namespace Vesk::Logging::Private
{

/// What a log statement knows at compile time.
struct FStaticBasicLogRecord
{
	const char* Format;  ///< printf-style format
	const char* File;
	int32 Line;
	ELogVerbosity::Type Verbosity;
};

/// Formats Record->Format with the arguments and hands one line to the sink.
/// It does not test the category's verbosity: callers do that first.
VESK_CORE_API void BasicLog(const FLogCategoryBase& Category, const FStaticBasicLogRecord* Record, ...);

}  // namespace Vesk::Logging::Private
