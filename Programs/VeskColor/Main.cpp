// vesk-color: color spaces, transforms, transfer functions, LUTs and plots
// of the ColorManagement library at the terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Support/ToolError.h"

namespace
{

// The commands the parser knows, comma-separated in the order --help lists
// them (hidden and unnamed ones left out, as --help leaves them out).
std::string ListCommandNames(const CLI::App& Program)
{
	std::string Names;
	for (const CLI::App* Command : Program.get_subcommands({}))
	{
		if (Command->get_name().empty() || Command->get_group().empty())
		{
			continue;
		}
		Names += (Names.empty() ? "" : ", ") + Command->get_name();
	}
	return Names;
}

}  // namespace

int main(int ArgumentCount, char** Arguments)
{
	using namespace Vesk::ColorTool;

	CLI::App Program("Color spaces, transforms, transfer functions, LUTs and plots of the Vesk color library.",
	                 "vesk-color");
	// At most one command; a missing one is reported below, after the parser
	// has had the chance to name an unknown word.
	Program.require_subcommand(0, 1);
	// Subcommands take the footer the program has when they are added.
	Program.footer("Names of gamuts, encodings and methods are matched without regard to case.");

	AddListCommands(Program);
	AddMatrixCommand(Program);
	AddConvertCommand(Program);
	AddEncodeCommands(Program);
	AddTemperatureCommand(Program);
	AddWorkingCommand(Program);
	AddLutCommand(Program);
	AddPlotCommand(Program);
	AddShaderCommand(Program);
	Program.footer("Names of gamuts, encodings and methods are matched without regard to case.\n"
	               "Run 'vesk-color COMMAND --help' for the options of a command.");

	// Output goes through one large buffer and is flushed once, at exit.
	static char OutputBuffer[1 << 16];
	std::setvbuf(stdout, OutputBuffer, _IOFBF, sizeof(OutputBuffer));

	int Status = 0;
	try
	{
		Program.parse(ArgumentCount, Arguments);
		if (Program.get_subcommands().empty())
		{
			throw FToolError("missing command (" + ListCommandNames(Program) + "); see 'vesk-color --help'");
		}
	}
	catch (const CLI::CallForHelp&)
	{
		std::fputs(Program.help().c_str(), stdout);
	}
	catch (const CLI::CallForAllHelp&)
	{
		std::fputs(Program.help("", CLI::AppFormatMode::All).c_str(), stdout);
	}
	catch (const CLI::ParseError& Error)
	{
		// The parser's messages are one line; the hint to --help stays off.
		std::fprintf(stderr, "vesk-color: %s\n", Error.what());
		Status = ExitUsage;
	}
	catch (const FToolError& Error)
	{
		std::fprintf(stderr, "vesk-color: %s\n", Error.what());
		Status = Error.ExitCode;
	}
	catch (const std::exception& Error)
	{
		std::fprintf(stderr, "vesk-color: %s\n", Error.what());
		Status = ExitFailure;
	}

	if (std::fflush(stdout) != 0 || std::ferror(stdout))
	{
		std::fprintf(stderr, "vesk-color: cannot write standard output: %s\n", std::strerror(errno));
		return ExitFailure;
	}
	return Status;
}
