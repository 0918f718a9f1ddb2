// vesk-color: color spaces, transforms, transfer functions, LUTs and plots
// of the ColorManagement library at the terminal.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Logging/LogOutput.h"
#include "Support/Output.h"
#include "Support/QuotedField.h"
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

namespace
{
// The libraries' log lines (the one warning of a configuration file that
// could not be read) as the tool's own messages.
void ReportLogLine(const Vesk::FLogLine& Line)
{
	const bool bWarning = Line.Verbosity == Vesk::ELogVerbosity::Warning;
	std::fprintf(stderr, "vesk-color: %s%s\n", bWarning ? "warning: " : "",
	             Vesk::ColorTool::SafeMessage(Line.Message).c_str());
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

	// Output goes through one large buffer; every write of it is checked
	// (Support/Output.h).
	static char OutputBuffer[1 << 16];
	std::setvbuf(stdout, OutputBuffer, _IOFBF, sizeof(OutputBuffer));

	// A message may carry pieces of the command line (the parser's own
	// messages do): written as one line, without control bytes.
	const auto Report = [](const char* Message)
	{ std::fprintf(stderr, "vesk-color: %s\n", SafeMessage(Message).c_str()); };

	Vesk::SetLogSink(&ReportLogLine);

	int Status = 0;
	try
	{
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
			WriteOut(Program.help());
		}
		catch (const CLI::CallForAllHelp&)
		{
			WriteOut(Program.help("", CLI::AppFormatMode::All));
		}
		catch (const CLI::ParseError& Error)
		{
			// The parser's messages are one line; the hint to --help stays off.
			Report(Error.what());
			Status = ExitUsage;
		}
		FlushOut();
	}
	catch (const FToolError& Error)
	{
		Report(Error.what());
		Status = Error.ExitCode;
	}
	catch (const std::exception& Error)
	{
		Report(Error.what());
		Status = ExitFailure;
	}
	if (Status == 0 && HasOutputFailed())
	{
		Status = ExitFailure;
	}
	return Status;
}
