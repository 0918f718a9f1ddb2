// --out writes only where a user expects: through links to the file they
// lead to, over regular files with their permissions kept, never over a
// device, pipe or folder, and never under a name it did not make. Run as
// root too (as CI runs), where the permission checks of the system do not
// stop a write and the tool's own checks must.
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace VeskToolTest;

namespace
{

// A small output: a LUT of 8 entries.
std::vector<std::string> LutTo(const std::string& Path)
{
	return {"lut", "--to", "SRGB", "--size", "2", "--out", Path};
}

bool IsLut(const std::string& Text) { return Text.find("LUT_3D_SIZE 2\n") != std::string::npos; }

struct stat StatOf(const std::string& Path, bool bFollow = true)
{
	struct stat Info
	{
	};
	EXPECT_EQ(bFollow ? ::stat(Path.c_str(), &Info) : ::lstat(Path.c_str(), &Info), 0) << Path;
	return Info;
}

void ExpectRefused(const FRunResult& Result, const std::string& Path, const std::string& Reason)
{
	EXPECT_EQ(Result.ExitCode, 1) << Path << ": " << Result.Err;
	EXPECT_EQ(Result.Err, "vesk-color: cannot write '" + Path + "': " + Reason + "\n");
}

}  // namespace

TEST(ToolOutput, WritesThroughLinksAndKeepsPermissions)
{
	FScratchFolder Scratch;
	::mkdir(Scratch.PathOf("luts").c_str(), 0755);

	// A link (relative, into another folder, through a second link) to an
	// existing file: the links stay, the file is written and keeps its mode.
	const std::string Real = Scratch.Write("luts/real.cube", "old\n");
	::chmod(Real.c_str(), 0640);
	ASSERT_EQ(::symlink("luts/real.cube", Scratch.PathOf("first").c_str()), 0);
	ASSERT_EQ(::symlink("first", Scratch.PathOf("link.cube").c_str()), 0);
	const FRunResult Result = RunTool(LutTo(Scratch.PathOf("link.cube")));
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_TRUE(IsLut(ReadFile(Real)));
	EXPECT_TRUE(S_ISLNK(StatOf(Scratch.PathOf("link.cube"), false).st_mode));
	EXPECT_TRUE(S_ISLNK(StatOf(Scratch.PathOf("first"), false).st_mode));
	EXPECT_EQ(StatOf(Real).st_mode & 07777, 0640u);

	// An existing file keeps unusual bits as they were; a new one gets 0666
	// less the umask.
	const std::string Private = Scratch.Write("private.cube", "old\n");
	::chmod(Private.c_str(), 0600);
	EXPECT_EQ(RunTool(LutTo(Private)).ExitCode, 0);
	EXPECT_EQ(StatOf(Private).st_mode & 07777, 0600u);
	const mode_t Previous = ::umask(027);
	EXPECT_EQ(RunTool(LutTo(Scratch.PathOf("new.cube"))).ExitCode, 0);
	::umask(Previous);
	EXPECT_EQ(StatOf(Scratch.PathOf("new.cube")).st_mode & 07777, 0640u);

	// Nothing but the outputs: no temporary file left, no file under another name.
	EXPECT_EQ(Scratch.List(), (std::vector<std::string>{"first", "link.cube", "luts", "new.cube", "private.cube"}));
}

TEST(ToolOutput, RefusesWhatIsNotARegularFileOrANewName)
{
	FScratchFolder Scratch;
	::mkdir(Scratch.PathOf("folder").c_str(), 0755);
	ASSERT_EQ(::mkfifo(Scratch.PathOf("fifo").c_str(), 0644), 0);
	ASSERT_EQ(::symlink("missing.cube", Scratch.PathOf("dangling.cube").c_str()), 0);
	ASSERT_EQ(::symlink("/dev/null", Scratch.PathOf("null-link").c_str()), 0);
	struct FCase
	{
		std::string Path;
		std::string Reason;
	};
	const FCase Cases[] = {
	    {Scratch.PathOf("folder"), "it is a folder"},
	    {Scratch.PathOf("folder") + "/", "it is a folder"},
	    // Never opened: a pipe without a reader would hang the tool.
	    {Scratch.PathOf("fifo"), "not a regular file (a named pipe)"},
	    {"/dev/null", "not a regular file (a character device)"},
	    {"/dev/full", "not a regular file (a character device)"},
	    {Scratch.PathOf("null-link"), "not a regular file (a character device)"},
	    // A dangling link would let whoever planted it choose where the file goes.
	    {Scratch.PathOf("dangling.cube"), "it is a symbolic link to a name that does not exist (not written through)"},
	    // Links to an open descriptor: here standard output is a regular file,
	    // which a rename would replace behind the redirection.
	    {"/dev/stdout", "it leads to an open file descriptor, not a file of its own (standard output is '--out -')"},
	    {"/dev/fd/1", "it leads to an open file descriptor, not a file of its own (standard output is '--out -')"},
	    {"/proc/self/fd/2",
	     "it leads to an open file descriptor, not a file of its own (standard output is '--out -')"},
	};
	for (const FCase& Case : Cases)
	{
		const FRunResult Result = RunTool(LutTo(Case.Path));
		ExpectRefused(Result, Case.Path, Case.Reason);
		EXPECT_EQ(Result.Out, "") << Case.Path;
	}
	// Everything is as it was: the devices are still devices.
	EXPECT_TRUE(S_ISCHR(StatOf("/dev/null").st_mode));
	EXPECT_TRUE(S_ISCHR(StatOf("/dev/full").st_mode));
	EXPECT_TRUE(S_ISFIFO(StatOf(Scratch.PathOf("fifo"), false).st_mode));
	EXPECT_TRUE(S_ISLNK(StatOf(Scratch.PathOf("dangling.cube"), false).st_mode));
	EXPECT_EQ(Scratch.List(), (std::vector<std::string>{"dangling.cube", "fifo", "folder", "null-link"}));

	// Plots go through the same checks.
	ExpectRefused(RunTool({"plot", "curves", "--out", "/dev/null"}), "/dev/null",
	              "not a regular file (a character device)");
}

TEST(ToolOutput, DashIsStandardOutput)
{
	const FRunResult Result = RunTool(LutTo("-"));
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_TRUE(IsLut(Result.Out)) << Result.Out;
}

namespace
{

// Runs the tool as the ordinary user 65534 (setpriv). The build tree may sit
// in a folder only root can enter (a clone in a mktemp folder): the user runs
// a copy of the tool and its libraries, which find each other the same way
// there (bin/ beside lib/). An empty result when setpriv is missing.
std::optional<FRunResult> RunAsUser(const std::vector<std::string>& ToolArguments)
{
	if (std::string(VESK_SETPRIV).empty())
	{
		return std::nullopt;
	}
	const FScratchFolder Install;
	::chmod(Install.GetPath().c_str(), 0755);
	const std::filesystem::path Tool(VESK_COLOR_TOOL);
	std::filesystem::create_directory(Install.PathOf("bin"));
	std::filesystem::copy(Tool, Install.PathOf("bin") + "/" + Tool.filename().string());
	std::filesystem::copy(Tool.parent_path().parent_path() / "lib", Install.PathOf("lib"),
	                      std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
	std::vector<std::string> Arguments = {"--reuid=65534", "--regid=65534", "--clear-groups",
	                                      Install.PathOf("bin") + "/" + Tool.filename().string()};
	Arguments.insert(Arguments.end(), ToolArguments.begin(), ToolArguments.end());
	return VeskToolTest::Run(VESK_SETPRIV, Arguments);
}

}  // namespace

// A read-only file is treated as cp treats it: a user is refused with the
// system's "Permission denied"; root, whom the system lets write it, writes
// it and it stays read-only.
TEST(ToolOutput, AReadOnlyFileIsRefusedUnlessTheSystemLetsTheUserWriteIt)
{
	FScratchFolder Scratch;
	// Others must reach the folder for the run as an ordinary user below.
	::chmod(Scratch.GetPath().c_str(), 0777);
	const std::string ReadOnly = Scratch.Write("read-only.cube", "old\n");
	::chmod(ReadOnly.c_str(), 0444);

	if (::geteuid() == 0)
	{
		const FRunResult AsRoot = RunTool(LutTo(ReadOnly));
		EXPECT_EQ(AsRoot.ExitCode, 0) << AsRoot.Err;
		EXPECT_TRUE(IsLut(ReadFile(ReadOnly)));
		EXPECT_EQ(StatOf(ReadOnly).st_mode & 07777, 0444u);
		// The same file owned by an ordinary user, written by that user.
		WriteFile(ReadOnly, "old\n");
		ASSERT_EQ(::chown(ReadOnly.c_str(), 65534, 65534), 0);
		if (std::string(VESK_SETPRIV).empty())
		{
			GTEST_SKIP() << "setpriv not found (Debian package util-linux): the run as a user is left out";
		}
		const std::optional<FRunResult> Result = RunAsUser(LutTo(ReadOnly));
		ASSERT_TRUE(Result.has_value());
		ExpectRefused(*Result, ReadOnly, "Permission denied");
	}
	else
	{
		ExpectRefused(RunTool(LutTo(ReadOnly)), ReadOnly, "Permission denied");
	}
	EXPECT_EQ(ReadFile(ReadOnly), "old\n");
	EXPECT_EQ(StatOf(ReadOnly).st_mode & 07777, 0444u);
	EXPECT_EQ(Scratch.List(), std::vector<std::string>{"read-only.cube"});
}

// A full disk: the write of the temporary file fails, the run says so in one
// line, and neither the file it would replace nor the folder changes.
TEST(ToolOutput, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
	const FFullFileSystem Disk("old.cube", "old\n");
	if (!Disk.GetSkipReason().empty())
	{
		GTEST_SKIP() << Disk.GetSkipReason();
	}
	const std::vector<std::string> Before = Disk.List();
	for (const std::string Name : {"old.cube", "new.cube"})
	{
		ExpectRefused(RunTool(LutTo(Disk.PathOf(Name))), Disk.PathOf(Name), "No space left on device");
		EXPECT_EQ(Disk.List(), Before) << Name;
	}
	EXPECT_EQ(ReadFile(Disk.PathOf("old.cube")), "old\n");
}

// A replaced file never keeps set-user-id or set-group-id: the data written
// is not the program those bits were set on, and a root run replacing
// another user's file would otherwise hand out a program running as that
// user. The sticky bit, which grants nothing on a regular file, stays with
// the permission bits. Checked as root (who may set every bit) and as the
// file's owner, who may set them all on a file of their own group too.
TEST(ToolOutput, AReplacedFileLosesSetIdBitsAndKeepsTheStickyBit)
{
	FScratchFolder Scratch;
	::chmod(Scratch.GetPath().c_str(), 0777);
	const mode_t Modes[] = {04755, 02755, 06755, 01644, 07777, 06600, 05711};
	for (const bool bAsUser : {false, true})
	{
		if (bAsUser && ::geteuid() != 0)
		{
			GTEST_SKIP() << "not root: the run as another user is left out";
		}
		for (const mode_t Mode : Modes)
		{
			const std::string Path = Scratch.Write("program.cube", "old\n");
			ASSERT_EQ(::chmod(Path.c_str(), Mode), 0);
			if (bAsUser)
			{
				ASSERT_EQ(::chown(Path.c_str(), 65534, 65534), 0);
				ASSERT_EQ(::chmod(Path.c_str(), Mode), 0);  // chown cleared the set-id bits
			}
			ASSERT_EQ(StatOf(Path).st_mode & 07777, Mode);
			const std::optional<FRunResult> Result = bAsUser ? RunAsUser(LutTo(Path)) : RunTool(LutTo(Path));
			if (!Result)
			{
				GTEST_SKIP() << "setpriv not found (Debian package util-linux): the run as a user is left out";
			}
			EXPECT_EQ(Result->ExitCode, 0) << std::oct << Mode << ": " << Result->Err;
			EXPECT_TRUE(IsLut(ReadFile(Path))) << std::oct << Mode;
			EXPECT_EQ(StatOf(Path).st_mode & 07777, Mode & 01777)
			    << std::oct << Mode << (bAsUser ? " as the owner" : " as root");
			if (bAsUser)
			{
				EXPECT_EQ(StatOf(Path).st_uid, 65534u);
			}
			EXPECT_EQ(Scratch.List(), std::vector<std::string>{"program.cube"});
		}
	}
}
