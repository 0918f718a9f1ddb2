// The options that choose how convert, encode and decode read and write
// values (Support/CodeValues.h).
#pragma once

#include "Support/CodeValues.h"

namespace CLI
{
class App;
}

namespace Vesk::ColorTool
{

/// Adds --in-bits, --out-bits and --allow-nonfinite, and with bColors (one
/// color per line) --hex, filling Options.
void AddCodeValueOptions(CLI::App& Command, FCodeValueOptions& Options, bool bColors);

}  // namespace Vesk::ColorTool
