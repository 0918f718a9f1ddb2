// The tool against hostile files, streams and environments: a FIFO or a
// device where a file was expected, standard input named as the
// configuration, reads that fail, endless lines, closed pipes and full
// disks. Nothing may hang (every run has a timeout), lose input silently or
// report a failure as success; every failure is one line on standard error.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ToolRunner.h"

using namespace VeskToolTest;

namespace
{

constexpr int ExitTimedOut = 128 + SIGALRM;

// One line on standard error, containing Text.
void ExpectOneErrorLine(const FRunResult& Result, const std::string& Text)
{
	EXPECT_NE(Result.Err.find(Text), std::string::npos) << Result.Err;
	EXPECT_EQ(Result.Err.find('\n'), Result.Err.size() - 1) << Result.Err;
}

// Standard input that never ends: a pipe fed "1 1 1" lines until its reader
// goes away.
class FEndlessInput
{
public:
	FEndlessInput()
	{
		std::signal(SIGPIPE, SIG_IGN);  // the feeder sees EPIPE when the tool is gone
		EXPECT_EQ(::pipe2(Fds, O_CLOEXEC), 0);
		Feeder = std::thread(
		    [this]
		    {
			    std::string Block;
			    for (int I = 0; I < 4096; ++I)
			    {
				    Block += "1 1 1\n";
			    }
			    while (::write(Fds[1], Block.data(), Block.size()) > 0)
			    {
			    }
			    ::close(Fds[1]);
		    });
	}
	~FEndlessInput()
	{
		::close(Fds[0]);  // ends the feeder if the tool never read
		Feeder.join();
	}
	int ReadEnd() const { return Fds[0]; }

private:
	int Fds[2] = {-1, -1};
	std::thread Feeder;
};

TEST(ToolHostile, AFifoGivenAsConfigIsAnErrorWithoutWaiting)
{
	FScratchFolder Dir;
	const std::string Fifo = Dir.PathOf("Engine.ini");
	ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
	FRunSetup Setup;
	Setup.Arguments = {"working", "--config", Fifo};
	const FRunResult Result = RunToolWith(Setup);
	EXPECT_EQ(Result.ExitCode, 1);
	EXPECT_EQ(Result.Out, "");
	ExpectOneErrorLine(Result, "not a regular file");
}

TEST(ToolHostile, ConfigFilesThatCannotBeReadAreErrors)
{
	for (const char* Path : {"/proc/self/mem", "/dev/zero", "/dev/tty", "/"})
	{
		FRunSetup Setup;
		Setup.Arguments = {"working", "--config", Path};
		const FRunResult Result = RunToolWith(Setup);
		EXPECT_EQ(Result.ExitCode, 1) << Path;
		EXPECT_EQ(Result.Out, "") << Path;
		ExpectOneErrorLine(Result, std::string("configuration file '") + Path + "' not read");
	}
	FRunSetup Setup;
	Setup.Arguments = {"working", "--config", "/proc/self/mem"};
	ExpectOneErrorLine(RunToolWith(Setup), "(read error: Input/output error)");
}

TEST(ToolHostile, AFifoInTheEnvironmentIsNotTouchedUnlessTheWorkingSpaceIsNeeded)
{
	FScratchFolder Dir;
	const std::string Fifo = Dir.PathOf("Engine.ini");
	ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
	for (const std::vector<std::string>& Arguments : {std::vector<std::string>{"--help"},
	                                                  {"encodings"},
	                                                  {"convert", "--from", "SRGB", "--to", "AcesAP1", "1", "0", "0"}})
	{
		FRunSetup Setup;
		Setup.Arguments = Arguments;
		Setup.Environment = {"VESK_ENGINE_INI=" + Fifo};
		const FRunResult Result = RunToolWith(Setup);
		EXPECT_EQ(Result.ExitCode, 0) << Arguments[0];
		EXPECT_EQ(Result.Err, "") << Arguments[0];
		EXPECT_FALSE(Result.Out.empty());
	}
	// The working space is needed: sRGB, and one warning line that says why.
	FRunSetup Setup;
	Setup.Arguments = {"working"};
	Setup.Environment = {"VESK_ENGINE_INI=" + Fifo};
	const FRunResult Result = RunToolWith(Setup);
	EXPECT_EQ(Result.ExitCode, 0);
	EXPECT_NE(Result.Out.find("IsSRGB true"), std::string::npos) << Result.Out;
	ExpectOneErrorLine(Result,
	                   "vesk-color: warning: Configuration file \"" + Fifo + "\" not read (not a regular file)");
}

TEST(ToolHostile, StandardInputNamedAsTheConfigurationStaysTheInput)
{
	// As from a shell pipeline: standard input is a pipe.
	int Input[2];
	ASSERT_EQ(::pipe2(Input, O_CLOEXEC), 0);
	ASSERT_EQ(::write(Input[1], "1 0 0\n", 6), 6);
	::close(Input[1]);
	FRunSetup Setup;
	Setup.Arguments = {"convert", "--to", "AcesAP1"};
	Setup.InputFd = Input[0];
	Setup.Environment = {"VESK_ENGINE_INI=/dev/stdin"};
	const FRunResult Result = RunToolWith(Setup);
	::close(Input[0]);
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(Result.Out, RunTool({"convert", "--to", "AcesAP1", "1", "0", "0"}).Out) << "the line was converted";
	ExpectOneErrorLine(Result, "warning: Configuration file \"/dev/stdin\" not read (not a regular file)");
}

TEST(ToolHostile, AStandardInputThatFailsToReadIsAnError)
{
	// This process's own memory file: the first page is never mapped, so
	// the tool's first read of it fails with EIO.
	const int Memory = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
	ASSERT_GE(Memory, 0);
	FRunSetup Setup;
	Setup.Arguments = {"convert", "--from", "SRGB", "--to", "AcesAP1"};
	Setup.InputFd = Memory;
	const FRunResult Result = RunToolWith(Setup);
	::close(Memory);
	EXPECT_EQ(Result.ExitCode, 1);
	ExpectOneErrorLine(Result, "cannot read standard input: Input/output error");
}

TEST(ToolHostile, ALineLongerThanOneMebibyteEndsTheRun)
{
	const std::string Long = "0.5" + std::string(std::size_t(1) << 20, ' ') + "0.5 0.5\n";
	FRunSetup Setup;
	Setup.Arguments = {"convert", "--from", "SRGB", "--to", "SRGB"};
	Setup.Input = "1 1 1\n" + Long + "0 0 0\n";
	FRunResult Result = RunToolWith(Setup);
	EXPECT_EQ(Result.ExitCode, 1);
	EXPECT_EQ(Result.Out, "1 1 1 1\n") << "the lines before are kept";
	ExpectOneErrorLine(Result, "line 2: longer than 1048576 bytes");

	// Exactly the limit is still a line.
	Setup.Input = "0.5 0.5" + std::string((std::size_t(1) << 20) - 10, ' ') + "0.5\n";
	ASSERT_EQ(Setup.Input.size(), (std::size_t(1) << 20) + 1);
	Result = RunToolWith(Setup);
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(Result.Out, "0.5 0.5 0.5 1\n");

	// An endless line: stops at the limit, whatever the input holds.
	Setup.Input.clear();
	Setup.InputPath = "/dev/zero";
	Result = RunToolWith(Setup);
	EXPECT_EQ(Result.ExitCode, 1);
	ExpectOneErrorLine(Result, "line 1: longer than 1048576 bytes");
}

TEST(ToolHostile, AClosedPipeEndsTheRunAtTheFirstFailedWrite)
{
	FEndlessInput Input;
	int Output[2];
	ASSERT_EQ(::pipe2(Output, O_CLOEXEC), 0);
	std::string FirstLine;
	std::thread Reader(
	    [&]
	    {
		    char Byte;
		    while (::read(Output[0], &Byte, 1) == 1 && Byte != '\n')
		    {
			    FirstLine += Byte;
		    }
		    ::close(Output[0]);  // as head -1 does
	    });
	FRunSetup Setup;
	Setup.Arguments = {"convert", "--from", "SRGB", "--to", "AcesAP1"};
	Setup.InputFd = Input.ReadEnd();
	Setup.OutputFd = Output[1];
	Setup.bIgnoreSigpipe = true;
	const FRunResult Result = RunToolWith(Setup);
	::close(Output[1]);
	Reader.join();
	EXPECT_NE(Result.ExitCode, ExitTimedOut) << "the tool went on after the pipe closed";
	EXPECT_EQ(Result.ExitCode, 1);
	EXPECT_EQ(SplitWords(FirstLine).size(), 4u) << FirstLine;
	ExpectOneErrorLine(Result, "cannot write standard output: Broken pipe");
}

TEST(ToolHostile, AFullDiskEndsTheRunAtTheFirstFailedWrite)
{
	FEndlessInput Input;
	FRunSetup Setup;
	Setup.Arguments = {"convert", "--from", "SRGB", "--to", "AcesAP1"};
	Setup.InputFd = Input.ReadEnd();
	Setup.OutputPath = "/dev/full";
	const FRunResult Result = RunToolWith(Setup);
	EXPECT_NE(Result.ExitCode, ExitTimedOut) << "the tool went on after a failed write";
	EXPECT_EQ(Result.ExitCode, 1);
	ExpectOneErrorLine(Result, "cannot write standard output: No space left on device");

	Setup = {};
	Setup.Arguments = {"spaces"};
	Setup.OutputPath = "/dev/full";
	const FRunResult Small = RunToolWith(Setup);
	EXPECT_EQ(Small.ExitCode, 1) << "output that fits the buffer fails at the final flush";
	ExpectOneErrorLine(Small, "No space left on device");
}

TEST(ToolHostile, JsonStringsAreValidUtf8WhateverTheFileName)
{
	FScratchFolder Dir;
	const std::string Path = Dir.PathOf("lut-\xFF\xFE-\xC3\xA9-\x1B.cube");
	const FRunResult Result = RunTool({"lut", "--to", "Rec2020", "--size", "2", "--out", Path, "--json"});
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	const nlohmann::json Document = nlohmann::json::parse(Result.Out);  // throws on invalid UTF-8
	EXPECT_EQ(Document["out"], Dir.PathOf("lut-\xEF\xBF\xBD\xEF\xBF\xBD-\xC3\xA9-\x1B.cube"))
	    << "each invalid byte becomes U+FFFD; valid UTF-8 and escaped control characters are kept";
	EXPECT_EQ(Document["size"], 2);
	EXPECT_EQ(Result.Out.find('\x1B'), std::string::npos) << "the control character is escaped";
}

TEST(ToolHostile, ErrorMessagesQuoteAShortEscapedPrefixOfABadField)
{
	const std::string Huge(std::size_t(10) << 20, 'x');
	for (const std::string& Input :
	     {"1 " + Huge + " 0\n", std::string("1 \x1B]0;owned\x07\x1B[2J 0\n"), std::string("1 \xFF\xFE 0\n")})
	{
		FRunSetup Setup;
		Setup.Arguments = {"convert", "--from", "SRGB", "--to", "SRGB"};
		Setup.Input = Input;
		const FRunResult Result = RunToolWith(Setup);
		EXPECT_EQ(Result.ExitCode, 1);
		EXPECT_LT(Result.Err.size(), 200u) << Result.Err.substr(0, 300);
		EXPECT_EQ(Result.Err.find('\x1B'), std::string::npos) << Result.Err.substr(0, 300);
		EXPECT_EQ(Result.Err.find('\x07'), std::string::npos);
		EXPECT_EQ(Result.Err.find('\xFF'), std::string::npos);
		EXPECT_EQ(Result.Err.find('\n'), Result.Err.size() - 1);
	}
	const FRunResult Escaped = RunTool({"convert", "--from", "SRGB", "--to", "SRGB"}, "1 \x1B[2J 0\n");
	ExpectOneErrorLine(Escaped, "line 1: malformed number '\\x1B[2J' for G");
	const FRunResult Cut = RunTool({"encode", "SRGB", std::string(100, '7') + "x"});
	ExpectOneErrorLine(Cut, "malformed number '" + std::string(80, '7') + "'... for");
	// Words the parser does not know come back without their control bytes.
	const FRunResult Unknown = RunTool({"\x1B[31mred"});
	EXPECT_EQ(Unknown.ExitCode, 2);
	EXPECT_EQ(Unknown.Err.find('\x1B'), std::string::npos) << Unknown.Err;
	EXPECT_NE(Unknown.Err.find("\\x1B[31mred"), std::string::npos) << Unknown.Err;
}

}  // namespace
