#include "Config/ConfigCache.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

#include "IniLineReader.h"
#include "Utf16ToUtf8.h"

namespace Vesk
{

using Private::FConfigFile;
using Private::ParseIni;
using Private::ToUtf8;

namespace
{

std::optional<std::string> ReadWholeFile(const std::string& Filename)
{
	std::FILE* File = std::fopen(Filename.c_str(), "rb");
	if (File == nullptr)
	{
		return std::nullopt;
	}
	std::string Bytes;
	char Buffer[1 << 16];
	std::size_t Count;
	bool bTooLarge = false;
	while ((Count = std::fread(Buffer, 1, sizeof(Buffer), File)) > 0)
	{
		Bytes.append(Buffer, Count);
		if (Bytes.size() > FConfigCacheIni::MaxFileSize)
		{
			bTooLarge = true;
			break;
		}
	}
	const bool bFailed = bTooLarge || std::ferror(File) != 0;
	std::fclose(File);
	if (bFailed)
	{
		return std::nullopt;
	}
	return Bytes;
}

}  // namespace

struct FConfigCacheIni::FImpl
{
	mutable std::shared_mutex Mutex;
	std::unordered_map<std::string, FConfigFile> Files;  // file name -> content
};

FConfigCacheIni::FConfigCacheIni() : Impl(std::make_unique<FImpl>()) {}

FConfigCacheIni::~FConfigCacheIni() = default;

bool FConfigCacheIni::LoadFile(const std::string& Filename)
{
	const std::optional<std::string> Bytes = ReadWholeFile(Filename);
	FConfigFile File = Bytes ? ParseIni(*Bytes) : FConfigFile();
	std::unique_lock Lock(Impl->Mutex);
	Impl->Files.insert_or_assign(Filename, std::move(File));
	return Bytes.has_value();
}

void FConfigCacheIni::LoadFromText(const std::string& Filename, std::string_view Text)
{
	FConfigFile File = ParseIni(Text);
	std::unique_lock Lock(Impl->Mutex);
	Impl->Files.insert_or_assign(Filename, std::move(File));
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
	const auto FoundSection = FoundFile->second.find(*SectionName);
	if (FoundSection == FoundFile->second.end())
	{
		return false;
	}
	const auto FoundKey = FoundSection->second.find(*KeyName);
	if (FoundKey == FoundSection->second.end())
	{
		return false;
	}
	return ParseVector2D(FoundKey->second, Value);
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

	~FOwnedConfig()
	{
		if (GConfig == Cache.get())
		{
			GConfig = nullptr;
		}
	}
};
FOwnedConfig OwnedConfig;
}  // namespace

void InitializeConfigSystem(const std::string& EngineIniPath)
{
	auto Cache = std::make_unique<FConfigCacheIni>();
	Cache->LoadFile(EngineIniPath);
	Cache->SetReadyForUse(true);
	GEngineIni = EngineIniPath;
	GConfig = Cache.get();
	OwnedConfig.Cache = std::move(Cache);
}

void ShutdownConfigSystem()
{
	GConfig = nullptr;
	GEngineIni.clear();
	OwnedConfig.Cache.reset();
}

namespace
{
// Tools name the engine configuration file in the environment; this runs
// when the library is loaded, after the objects above are initialised.
[[maybe_unused]] const bool bConfigFromEnvironment = []
{
	const char* Path = std::getenv("VESK_ENGINE_INI");
	if (Path != nullptr && *Path != '\0')
	{
		InitializeConfigSystem(Path);
	}
	return true;
}();
}  // namespace

}  // namespace Vesk
