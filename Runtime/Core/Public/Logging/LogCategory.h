// Log verbosities and log categories of the host.
#pragma once

#include <atomic>

#include "CoreExport.h"
#include "Names/Name.h"

namespace Vesk
{

namespace ELogVerbosity
{
/// A category at level N lets through messages of level N and below.
enum Type : uint8
{
	Off = 0,
	Fatal = 1,
	Error = 2,
	Warning = 3,
	Info = 4,
	Log = 5,
	Verbose = 6,
	Trace = 7,
};
}  // namespace ELogVerbosity

/// A named log category. Construction registers it (so it can be found by
/// name), destruction unregisters it.
class FLogCategoryBase
{
public:
	VESK_CORE_API FLogCategoryBase(const FName& CategoryName, ELogVerbosity::Type DefaultVerbosity,
	                               ELogVerbosity::Type CompileTimeVerbosity);
	VESK_CORE_API ~FLogCategoryBase();

	FLogCategoryBase(const FLogCategoryBase&) = delete;
	FLogCategoryBase& operator=(const FLogCategoryBase&) = delete;

	const FName& GetCategoryName() const { return Name; }

	/// Current verbosity; read without a lock, any thread.
	ELogVerbosity::Type GetVerbosity() const
	{
		return static_cast<ELogVerbosity::Type>(Verbosity.load(std::memory_order_relaxed));
	}

	ELogVerbosity::Type GetCompileTimeVerbosity() const { return CompileTimeVerbosity; }

	/// Sets the current verbosity, limited to the compile-time verbosity.
	VESK_CORE_API void SetVerbosity(ELogVerbosity::Type NewVerbosity);

	/// True when a message of this verbosity would not be emitted.
	bool IsSuppressed(ELogVerbosity::Type MessageVerbosity) const { return MessageVerbosity > GetVerbosity(); }

	/// The registered category of that name, or null.
	VESK_CORE_API static FLogCategoryBase* Find(const FName& CategoryName);

private:
	FName Name;
	std::atomic<uint8> Verbosity;
	ELogVerbosity::Type CompileTimeVerbosity;
};

}  // namespace Vesk
