// The one programming error the span forms check: spans of unequal length.
#pragma once

#include "CoreExport.h"
#include "Diagnostics/Assertion.h"

namespace Vesk::Color::Private
{

/// Reports In.size() != Out.size() at File and Line for the exported call
/// whose return address is ProgramCounter, breaking into a debugger when the
/// report asks for it. The caller then returns without touching Out.
[[gnu::cold, gnu::noinline]] inline void ReportSpanLengthMismatch(const char* File, int32 Line, void* ProgramCounter)
{
	ReportAndBreakIfAsked("In.size() == Out.size()", File, Line, ProgramCounter, u"");
}

}  // namespace Vesk::Color::Private
