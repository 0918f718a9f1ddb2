#include "Support/Output.h"

#include <cstdio>

#include <CLI/CLI.hpp>

#include "Support/NumberText.h"

namespace Vesk::ColorTool
{

void AddJsonFlag(CLI::App& Command, bool& bJson)
{
	Command.add_flag("--json", bJson, "machine-readable output: one JSON document (one per line on standard input)");
}

void WriteOut(std::string_view Text) { std::fwrite(Text.data(), 1, Text.size(), stdout); }

std::string FormatColor(const Vesk::FLinearColor& Color)
{
	return FormatFloat(Color.R) + ' ' + FormatFloat(Color.G) + ' ' + FormatFloat(Color.B) + ' ' + FormatFloat(Color.A);
}

std::string FormatMatrix(const Vesk::Math::TMatrix<double>& Matrix)
{
	std::string Text;
	for (const auto& Row : Matrix.M)
	{
		Text += FormatDouble(Row[0]) + ' ' + FormatDouble(Row[1]) + ' ' + FormatDouble(Row[2]) + ' ' +
		        FormatDouble(Row[3]) + '\n';
	}
	return Text;
}

}  // namespace Vesk::ColorTool
