#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

#include "Logging/LogCategory.h"
#include "Logging/LogOutput.h"

namespace Vesk
{

namespace
{
// The registry lives in a function-local static so categories created by
// other libraries' static initialisation find it ready.
struct FCategoryRegistry
{
	std::mutex Mutex;
	std::vector<FLogCategoryBase*> Categories;
};

FCategoryRegistry& GetRegistry()
{
	static FCategoryRegistry* Registry = new FCategoryRegistry;  // never destroyed: safe at exit
	return *Registry;
}

void DefaultLogSink(const FLogLine& Line)
{
	std::fprintf(stderr, "%s: %s: %s\n", Line.Category->GetCategoryName().ToString().c_str(), ToString(Line.Verbosity),
	             Line.Message);
}

std::atomic<FLogSink> GSink{nullptr};
}  // namespace

FLogCategoryBase::FLogCategoryBase(const FName& CategoryName, ELogVerbosity::Type DefaultVerbosity,
                                   ELogVerbosity::Type InCompileTimeVerbosity)
    : Name(CategoryName), Verbosity(std::min(DefaultVerbosity, InCompileTimeVerbosity)),
      CompileTimeVerbosity(InCompileTimeVerbosity)
{
	FCategoryRegistry& Registry = GetRegistry();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	Registry.Categories.push_back(this);
}

FLogCategoryBase::~FLogCategoryBase()
{
	FCategoryRegistry& Registry = GetRegistry();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	std::erase(Registry.Categories, this);
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
	Verbosity.store(std::min(NewVerbosity, CompileTimeVerbosity), std::memory_order_relaxed);
}

FLogCategoryBase* FLogCategoryBase::Find(const FName& CategoryName)
{
	FCategoryRegistry& Registry = GetRegistry();
	std::lock_guard<std::mutex> Lock(Registry.Mutex);
	for (FLogCategoryBase* Category : Registry.Categories)
	{
		if (Category->GetCategoryName() == CategoryName)
		{
			return Category;
		}
	}
	return nullptr;
}

FLogSink SetLogSink(FLogSink Sink) { return GSink.exchange(Sink, std::memory_order_acq_rel); }

const char* ToString(ELogVerbosity::Type Verbosity)
{
	switch (Verbosity)
	{
	case ELogVerbosity::Off: return "Off";
	case ELogVerbosity::Fatal: return "Fatal";
	case ELogVerbosity::Error: return "Error";
	case ELogVerbosity::Warning: return "Warning";
	case ELogVerbosity::Info: return "Info";
	case ELogVerbosity::Log: return "Log";
	case ELogVerbosity::Verbose: return "Verbose";
	case ELogVerbosity::Trace: return "Trace";
	}
	return "Unknown";
}

namespace Logging::Private
{
void BasicLog(const FLogCategoryBase& Category, const FStaticBasicLogRecord* Record, ...)
{
	char Buffer[1024];
	std::va_list Args;
	va_start(Args, Record);
	std::vsnprintf(Buffer, sizeof(Buffer), Record->Format, Args);
	va_end(Args);

	const FLogLine Line = {&Category, Record->Verbosity, Record->File, Record->Line, Buffer};
	const FLogSink Sink = GSink.load(std::memory_order_acquire);
	(Sink ? Sink : DefaultLogSink)(Line);
}
}  // namespace Logging::Private

}  // namespace Vesk
