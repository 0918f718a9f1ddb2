// Runs vesk-color (or another program) as a child process and collects its
// exit status, standard output and standard error.
#pragma once

#include <string>
#include <vector>

#include "ScratchFolder.h"

namespace VeskToolTest
{

struct FRunResult
{
	int ExitCode = -1;  ///< exit status, or 128 + signal number
	std::string Out;
	std::string Err;
};

/// Runs Program with Arguments (not including argv[0]), feeding Input on
/// standard input. The child's environment is this process's, without
/// VESK_ENGINE_INI, plus Environment ("NAME=value" entries).
FRunResult Run(const std::string& Program, const std::vector<std::string>& Arguments, const std::string& Input = {},
               const std::vector<std::string>& Environment = {});

/// Run on the vesk-color binary under test.
FRunResult RunTool(const std::vector<std::string>& Arguments, const std::string& Input = {},
                   const std::vector<std::string>& Environment = {});

using VeskTest::FScratchFolder;

std::string ReadFile(const std::string& Path);
void WriteFile(const std::string& Path, const std::string& Contents);

/// Splits Text at runs of spaces, tabs and newlines.
std::vector<std::string> SplitWords(const std::string& Text);
/// Splits Text into lines without their '\n'; a final newline ends the last line.
std::vector<std::string> SplitLines(const std::string& Text);

/// The float or double that a decimal reads back as (strtof / strtod); the
/// whole word must be a number, else the test fails.
float ToFloat(const std::string& Word);
double ToDouble(const std::string& Word);

}  // namespace VeskToolTest
