#include "Pipeline/CodeValueOptions.h"

#include <CLI/CLI.hpp>

namespace Vesk::ColorTool
{

void AddCodeValueOptions(CLI::App& Command, FCodeValueOptions& Options, bool bColors)
{
	Command
	    .add_option("--in-bits", Options.InBits,
	                "input values are integer code values of 8, 10, 12 or 16 bits (code / (2^bits - 1)), rounded to "
	                "the nearest code and clamped to the range")
	    ->option_text("8|10|12|16");
	Command
	    .add_option("--out-bits", Options.OutBits,
	                "write integer code values of 8, 10, 12 or 16 bits, rounded to the nearest code and clamped")
	    ->option_text("8|10|12|16");
	if (bColors)
	{
		Command.add_flag("--hex", Options.bHex, "write #RRGGBB (#RRGGBBAA when alpha is not 1), 8-bit codes");
	}
	Command.add_flag("--allow-nonfinite", Options.bAllowNonFinite,
	                 "accept inf, nan and decimals beyond the float range and hand them to the library as they are; "
	                 "IEEE arithmetic then spreads them: through a color space matrix an infinite channel gives "
	                 "infinities or NaN (inf x 0) in the other channels and in alpha");
}

}  // namespace Vesk::ColorTool
