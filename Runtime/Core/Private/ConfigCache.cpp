#include "Config/ConfigCache.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "ConfigFileRead.h"
#include "IniLineReader.h"
#include "Logging/LogCategory.h"
#include "Logging/LogOutput.h"
#include "Utf16ToUtf8.h"

namespace Vesk
{

using Private::FConfigFile;
using Private::ParseIni;
using Private::ToUtf8;

struct FConfigCacheIni::FImpl
{
	mutable std::shared_mutex Mutex;
	std::unordered_map<std::string, FConfigFile> Files;  // file name -> content
};

FConfigCacheIni::FConfigCacheIni() : Impl(std::make_unique<FImpl>()) {}

FConfigCacheIni::~FConfigCacheIni() = default;

FConfigReadStatus FConfigCacheIni::LoadFile(const std::string& Filename)
{
	std::string Bytes;
	const FConfigReadStatus Status = Private::ReadConfigFile(Filename, Bytes);
	FConfigFile File = Status ? ParseIni(std::move(Bytes)) : FConfigFile();
	std::unique_lock Lock(Impl->Mutex);
	Impl->Files.insert_or_assign(Filename, std::move(File));
	return Status;
}

void FConfigCacheIni::LoadFromText(const std::string& Filename, std::string_view Text)
{
	FConfigFile File;
	if (Text.size() <= MaxFileSize)
	{
		std::string Bytes;
		Bytes.reserve(Text.size() + 1);  // room for the final line ending the parser may add
		Bytes.assign(Text);
		File = ParseIni(std::move(Bytes));
	}
	std::unique_lock Lock(Impl->Mutex);
	Impl->Files.insert_or_assign(Filename, std::move(File));
}

std::size_t FConfigCacheIni::GetHeldBytes(const std::string& Filename) const
{
	std::shared_lock Lock(Impl->Mutex);
	const auto Found = Impl->Files.find(Filename);
	return Found == Impl->Files.end() ? 0 : Found->second.GetHeldBytes();
}

bool FConfigCacheIni::GetVector2D(const UTF16CHAR* Section, const UTF16CHAR* Key, Math::TVector2<double>& Value,
                                  const std::string& Filename) const
{
	ReadCount.fetch_add(1, std::memory_order_relaxed);
	const std::optional<std::string> SectionName = ToUtf8(Section);
	const std::optional<std::string> KeyName = ToUtf8(Key);
	if (!SectionName || !KeyName)
	{
		return false;
	}
	std::shared_lock Lock(Impl->Mutex);
	const auto FoundFile = Impl->Files.find(Filename);
	if (FoundFile == Impl->Files.end())
	{
		return false;
	}
	const std::optional<std::string_view> Text = FoundFile->second.Find(*SectionName, *KeyName);
	return Text && ParseVector2D(*Text, Value);
}

FConfigCacheIni* GConfig = nullptr;
std::string GEngineIni;

namespace
{
// The cache that InitializeConfigSystem made. When the library goes away
// while GConfig still points at it, GConfig is cleared with it.
struct FOwnedConfig
{
	std::unique_ptr<FConfigCacheIni> Cache;
	FConfigReadStatus Status;

	~FOwnedConfig()
	{
		if (GConfig == Cache.get())
		{
			GConfig = nullptr;
		}
	}
};
FOwnedConfig OwnedConfig;

FLogCategoryBase LogConfig(FName(u"LogConfig", FindOrAdd), ELogVerbosity::Log, ELogVerbosity::Trace);

// The path as it goes into a log line: quoted, with control bytes, quotes
// and backslashes escaped, so a hostile name cannot end the line or drive
// the terminal.
std::string QuotedForLog(const std::string& Path)
{
	constexpr std::size_t MaxShown = 512;
	std::string Out = "\"";
	for (std::size_t I = 0; I < Path.size() && I < MaxShown; ++I)
	{
		const unsigned char Byte = static_cast<unsigned char>(Path[I]);
		if (Byte < 0x20 || Byte == 0x7F || Byte == '"' || Byte == '\\')
		{
			char Escape[5];
			std::snprintf(Escape, sizeof(Escape), "\\x%02X", Byte);
			Out += Escape;
		}
		else
		{
			Out.push_back(char(Byte));
		}
	}
	Out += Path.size() > MaxShown ? "\"..." : "\"";
	return Out;
}

void LogNotRead(const std::string& Path, const FConfigReadStatus& Status)
{
	if (LogConfig.IsSuppressed(ELogVerbosity::Warning))
	{
		return;
	}
	static constexpr Logging::Private::FStaticBasicLogRecord Record = {
	    "Configuration file %s not read (%s); its keys are all absent.", __FILE__, __LINE__, ELogVerbosity::Warning};
	Logging::Private::BasicLog(LogConfig, &Record, QuotedForLog(Path).c_str(), Status.Describe().c_str());
}
}  // namespace

FConfigReadStatus InitializeConfigSystem(const std::string& EngineIniPath)
{
	auto Cache = std::make_unique<FConfigCacheIni>();
	const FConfigReadStatus Status = Cache->LoadFile(EngineIniPath);
	Cache->SetReadyForUse(true);
	GEngineIni = EngineIniPath;
	GConfig = Cache.get();
	OwnedConfig.Cache = std::move(Cache);
	OwnedConfig.Status = Status;
	if (!Status)
	{
		LogNotRead(EngineIniPath, Status);
	}
	return Status;
}

bool InitializeConfigSystemFromEnvironment()
{
	if (GConfig == nullptr)
	{
		const char* Path = std::getenv("VESK_ENGINE_INI");
		if (Path != nullptr && *Path != '\0')
		{
			InitializeConfigSystem(Path);
		}
	}
	return GConfig != nullptr;
}

FConfigReadStatus GetConfigSystemStatus()
{
	return GConfig != nullptr && GConfig == OwnedConfig.Cache.get() ? OwnedConfig.Status : FConfigReadStatus();
}

void ShutdownConfigSystem()
{
	GConfig = nullptr;
	GEngineIni.clear();
	OwnedConfig.Cache.reset();
	OwnedConfig.Status = {};
}

}  // namespace Vesk
