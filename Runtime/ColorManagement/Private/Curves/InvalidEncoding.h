// The report every selection by EEncoding makes for a value that names no
// encoding.
#pragma once

namespace Vesk::Color::Private
{

/// An assertion report naming ProgramCounter (the return address of the
/// exported call), breaking into a debugger when the report asks for it,
/// then one warning in LogTransferFunctions when the category lets warnings
/// through. Value is the 8-bit value, zero-extended.
[[gnu::noinline, gnu::cold]] void ReportInvalidEncoding(unsigned Value, void* ProgramCounter);

}  // namespace Vesk::Color::Private
