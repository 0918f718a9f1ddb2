// The text the tool is expected to print, formatted here with printf so that
// the tool's own number formatting is checked too.
#pragma once

#include <cstdio>
#include <string>

#include "Math/LinearColor.h"
#include "Math/Matrix.h"

namespace VeskToolTest
{

inline std::string Fmt9(float Value)
{
	char Text[64];
	std::snprintf(Text, sizeof(Text), "%.9g", static_cast<double>(Value));
	return Text;
}

inline std::string Fmt17(double Value)
{
	char Text[64];
	std::snprintf(Text, sizeof(Text), "%.17g", Value);
	return Text;
}

inline std::string ColorLine(const Vesk::FLinearColor& Color)
{
	return Fmt9(Color.R) + ' ' + Fmt9(Color.G) + ' ' + Fmt9(Color.B) + ' ' + Fmt9(Color.A) + '\n';
}

inline std::string MatrixLines(const Vesk::Math::TMatrix<double>& M)
{
	std::string Text;
	for (const auto& Row : M.M)
	{
		Text += Fmt17(Row[0]) + ' ' + Fmt17(Row[1]) + ' ' + Fmt17(Row[2]) + ' ' + Fmt17(Row[3]) + '\n';
	}
	return Text;
}

}  // namespace VeskToolTest
