/*
 * Writes a whole file under a temporary name and then renames it over the target, so readers see
 * the old contents or the new, not a mixture. Each failing step removes the temporary file before
 * it throws.
 */
#include "Support/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

namespace
{

[[noreturn]] void ThrowCannotWrite(const std::string& Path, int Error)
{
	throw FToolError("cannot write '" + Path + "': " + std::strerror(Error), ExitFailure);
}

mode_t GetUmask()
{
	// The umask can only be read by setting it, so it is set and put back at once.
	const mode_t Mask = ::umask(0);
	::umask(Mask);
	return Mask;
}

}  // namespace

void WriteFileAtomically(const std::string& Path, std::string_view Contents)
{
	if (Path.empty())
	{
		throw FToolError("cannot write '': empty output path", ExitUsage);
	}
	// The temporary file must be in the same folder (the same file system),
	// where rename replaces the target in one step.
	const std::size_t Slash = Path.find_last_of('/');
	const std::string FolderPrefix = Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
	const std::string Leaf = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
	if (Leaf.empty())
	{
		// The path ends in a slash and so names a folder.
		ThrowCannotWrite(Path, EISDIR);
	}
	const std::string Template = FolderPrefix + "." + Leaf + ".tmp.XXXXXX";
	std::vector<char> TemporaryPath(Template.begin(), Template.end());
	TemporaryPath.push_back('\0');

	const int File = ::mkstemp(TemporaryPath.data());
	if (File < 0)
	{
		ThrowCannotWrite(Path, errno);
	}
	// The error number is passed in because closing and unlinking may change errno.
	auto Fail = [&](int Error)
	{
		::close(File);
		::unlink(TemporaryPath.data());
		ThrowCannotWrite(Path, Error);
	};

	// mkstemp creates the file for its owner only; a umask of 022 turns this into 0644.
	if (::fchmod(File, 0666 & ~GetUmask()) != 0)
	{
		Fail(errno);
	}
	const char* Next = Contents.data();
	std::size_t Left = Contents.size();
	while (Left > 0)
	{
		const ssize_t Written = ::write(File, Next, Left);
		if (Written < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			Fail(errno);
		}
		Next += Written;
		Left -= static_cast<std::size_t>(Written);
	}
	// The descriptor must not be closed again after a failure, so Fail is not used here.
	if (::close(File) != 0)
	{
		const int Error = errno;
		::unlink(TemporaryPath.data());
		ThrowCannotWrite(Path, Error);
	}
	if (std::rename(TemporaryPath.data(), Path.c_str()) != 0)
	{
		const int Error = errno;
		::unlink(TemporaryPath.data());
		ThrowCannotWrite(Path, Error);
	}
}

}  // namespace Vesk::ColorTool
