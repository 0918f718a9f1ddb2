// The host's configuration cache: INI files read from disk once, then looked
// up by file name, section and key.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "CoreExport.h"
#include "Math/Vector.h"

namespace Vesk
{

/// What became of an attempt to read a configuration file from disk.
enum class EConfigReadResult : uint8
{
	Read = 0,        ///< the whole file was read
	CannotOpen,      ///< it could not be opened: missing, no permission, ... (SystemError says why)
	NotRegularFile,  ///< a directory, a FIFO, a device or a socket: never opened for reading, never waited on
	ReadError,       ///< the system reported an error while reading it (SystemError says which, e.g. EIO)
	TooLarge,        ///< it holds more than FConfigCacheIni::MaxFileSize bytes
};

/// The outcome of reading one configuration file; true when it was read.
struct FConfigReadStatus
{
	EConfigReadResult Result = EConfigReadResult::Read;
	int SystemError = 0;  ///< errno of the failed open or read; 0 for the other results

	explicit operator bool() const { return Result == EConfigReadResult::Read; }

	/// The reason in a few words: "not a regular file", "larger than
	/// 16777216 bytes", or the system's text for SystemError ("No such file
	/// or directory", "Input/output error"); "read" when the file was read.
	VESK_CORE_API std::string Describe() const;
};

/// A cache of INI files, each held under the file name it was loaded from.
///
/// The form read: `[Section]` headers and `Key=Value` lines (`Key: Value` is
/// taken too); whitespace around names, values and the brackets is ignored,
/// indentation included (a value never continues on the next line). Lines
/// whose first non-blank character is ';' or '#' are comments, and so is
/// the rest of a line from a ';' that follows whitespace. A later line with
/// the same key in the same section replaces the earlier one. Section and
/// key names are compared byte for byte as UTF-8 (case matters). Keys before
/// the first section header belong to no section and cannot be looked up.
///
/// Bad input never ends the load; what cannot be read is simply absent:
/// - a line longer than the parser's line buffer (198 bytes with Debian's
///   inih, not counting the line ending) or holding a NUL byte is dropped as
///   a whole, never split into pieces;
/// - after a malformed section header (no ']', text after the ']' other than
///   a comment, too long) the keys belong to no section until the next good
///   header;
/// - a line that is neither a header, a comment nor a `Key=Value` is ignored.
/// The file may start with a UTF-8 byte order mark; a file that starts with
/// a UTF-16 byte order mark (either byte order) is converted to UTF-8 first.
///
/// Loading and lookups may run on any threads at once. Not copyable.
class FConfigCacheIni
{
public:
	/// An empty cache that is not ready for use yet.
	VESK_CORE_API FConfigCacheIni();
	VESK_CORE_API ~FConfigCacheIni();

	FConfigCacheIni(const FConfigCacheIni&) = delete;
	FConfigCacheIni& operator=(const FConfigCacheIni&) = delete;

	/// Reads the INI file Filename (a path) from disk and holds it under that
	/// name, replacing whatever the cache held under it. The file is opened
	/// once, without blocking, and only a regular file is read: a FIFO, a
	/// device (/dev/stdin, /dev/zero) or a directory is never read or waited
	/// on. A file that is missing, not a regular file, fails to read or is
	/// larger than MaxFileSize is held as an empty file: every lookup in it
	/// fails. The result says which; it is true when the file was read.
	VESK_CORE_API FConfigReadStatus LoadFile(const std::string& Filename);

	/// Parses Text as the content of an INI file and holds it under Filename,
	/// exactly as LoadFile would have held a file with those bytes (text
	/// longer than MaxFileSize is held as an empty file).
	VESK_CORE_API void LoadFromText(const std::string& Filename, std::string_view Text);

	/// True once the host has finished setting the cache up.
	bool IsReadyForUse() const { return bReadyForUse.load(std::memory_order_acquire); }

	/// Marks the cache ready (or not). InitializeConfigSystem marks the cache
	/// it makes ready; tests use this to make one that is not.
	void SetReadyForUse(bool bReady) { bReadyForUse.store(bReady, std::memory_order_release); }

	/// Reads the key Key of section Section (both UTF-16) of the file held
	/// under Filename as a 2-D vector. The value's text form is
	/// `(X=<number>,Y=<number>)`: X first, upper-case names, whitespace
	/// allowed around every token and nowhere else. A number is a decimal
	/// floating-point number with an optional sign and exponent (`0.64`,
	/// `-7.7e-2`, `+1`, `.5`), rounded to the nearest double; `inf`, `nan`,
	/// hexadecimal and values beyond the range of a double are not numbers.
	/// Returns true with Value filled when the key exists and holds that form.
	/// Returns false, leaving Value untouched, when the file, the section or
	/// the key is not there, when the value has any other form, or when
	/// Section or Key is null or not valid UTF-16 (an unpaired surrogate).
	/// Every call counts in GetReadCount.
	VESK_CORE_API bool GetVector2D(const UTF16CHAR* Section, const UTF16CHAR* Key, Math::TVector2<double>& Value,
	                               const std::string& Filename) const;

	/// Number of GetVector2D calls made on this cache so far, whatever their
	/// outcome.
	uint64 GetReadCount() const { return ReadCount.load(std::memory_order_relaxed); }

	/// Parses the text form of a 2-D vector described at GetVector2D. On
	/// failure Value is left untouched.
	VESK_CORE_API static bool ParseVector2D(std::string_view Text, Math::TVector2<double>& Value);

	/// Files larger than this many bytes are not read (16 MiB; engine
	/// configuration files are a few kilobytes).
	static constexpr std::size_t MaxFileSize = std::size_t(16) << 20;

	/// Bytes the cache holds for the file held under Filename (its text and
	/// its index of keys); 0 when it holds no such file. A file costs its
	/// text plus 8 bytes per distinct key, at most 4 times its size.
	VESK_CORE_API std::size_t GetHeldBytes(const std::string& Filename) const;

private:
	struct FImpl;
	std::unique_ptr<FImpl> Impl;
	std::atomic<bool> bReadyForUse{false};
	mutable std::atomic<uint64> ReadCount{0};
};

/// The host's configuration cache; null until InitializeConfigSystem has run
/// (by the host, or by InitializeConfigSystemFromEnvironment).
/// Replacing or clearing it is not synchronised with its use on other threads.
extern VESK_CORE_API FConfigCacheIni* GConfig;

/// Name under which GConfig holds the engine configuration file (its path);
/// empty while there is no configuration system.
extern VESK_CORE_API std::string GEngineIni;

/// Makes a new, ready configuration cache holding the engine configuration
/// file at EngineIniPath (read as FConfigCacheIni::LoadFile reads it), points
/// GConfig at it and sets GEngineIni to EngineIniPath. Replaces (and frees) a
/// cache made by an earlier call; a cache that the caller pointed GConfig at
/// is only let go, not freed.
///
/// Returns how the read went, and keeps it for GetConfigSystemStatus. A file
/// that was not read (missing, not a regular file, a read error, too large)
/// still gives a ready cache, in which every lookup fails, and logs one
/// warning in the category LogConfig that names the file and the reason.
VESK_CORE_API FConfigReadStatus InitializeConfigSystem(const std::string& EngineIniPath);

/// Sets the configuration system up from the environment when there is none:
/// when GConfig is null and the environment variable VESK_ENGINE_INI holds a
/// non-empty path, calls InitializeConfigSystem with that path. Returns true
/// when GConfig is set afterwards. The variable is read at this call, not
/// when the library is loaded: the color module makes the call at its first
/// use of the configuration (the first FColorSpace::GetWorking that finds no
/// configuration system), so a process that never needs the configuration
/// never opens the file.
VESK_CORE_API bool InitializeConfigSystemFromEnvironment();

/// How the last InitializeConfigSystem read its file; "read" when there is
/// no configuration system.
VESK_CORE_API FConfigReadStatus GetConfigSystemStatus();

/// Sets GConfig to null and clears GEngineIni, freeing a cache made by
/// InitializeConfigSystem.
VESK_CORE_API void ShutdownConfigSystem();

}  // namespace Vesk
