// Shader: the writer of a generated text's helper functions, with the
// placeholders of the curve bodies expanded for one language.
#pragma once

#include <bit>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "Shader/ShaderCurves.h"
#include "Shader/ShaderDialect.h"

namespace Vesk::Color::Private
{

// Replaces every Pattern in Text by Replacement.
void ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement);

// HLSL: the f suffix on the body's small literals (0.0, 1.0, 10.0).
void SuffixLiterals(std::string& Text);

// Whether Word appears in Text as a whole identifier.
bool UsesWord(std::string_view Text, std::string_view Word);

struct FWriter
{
	FDialect Dialect;
	std::string Prefix;  // VeskColor_<FunctionName>_
	std::string Text;

	std::string Helper(std::string_view What) const { return Prefix + std::string(What); }

	// The body with its placeholders expanded and every line indented once.
	std::string ExpandBody(const char* Body) const
	{
		std::string Expanded = Body;
		ReplaceAll(Expanded, "$P ", Dialect.Precise + Dialect.Float + " ");
		ReplaceAll(Expanded, "$F", Dialect.Float);
		ReplaceAll(Expanded, "$Log10(", Helper("Log10("));
		ReplaceAll(Expanded, "$NaN", Helper("NaN()"));
		ReplaceAll(Expanded, "$NegInf", Helper("NegInf()"));
		if (IsHlsl(Dialect.Language))
		{
			SuffixLiterals(Expanded);
		}
		std::string Indented;
		std::size_t LineStart = 0;
		while (LineStart < Expanded.size())
		{
			const std::size_t LineEnd = Expanded.find('\n', LineStart);
			const std::size_t End = LineEnd == std::string::npos ? Expanded.size() : LineEnd;
			Indented += '\t';
			Indented.append(Expanded, LineStart, End - LineStart);
			Indented += '\n';
			LineStart = End + 1;
		}
		return Indented;
	}

	void WriteFunction(std::string_view Name, std::span<const FShaderConstant> Constants, const char* Body)
	{
		Text += Dialect.Float + " " + Helper(Name) + "(" + Dialect.Float + " x)\n{\n";
		for (const FShaderConstant& Constant : Constants)
		{
			if (!UsesWord(Body, Constant.Name))
			{
				continue;  // a constant of the curve's other direction
			}
			Text += "\tconst " + Dialect.Float + " " + Constant.Name + " = " + FloatLiteral(Constant.Value, Dialect) +
			        ";\n";
		}
		Text += ExpandBody(Body);
		Text += "}\n\n";
	}

	void WriteSpecialValues(bool bNaN, bool bNegInf)
	{
		if (bNaN)
		{
			Text += Dialect.Float + " " + Helper("NaN") + "()\n{\n\treturn " +
			        FloatLiteral(std::bit_cast<float>(0x7fc00000u), Dialect) + ";\n}\n\n";
		}
		if (bNegInf)
		{
			Text += Dialect.Float + " " + Helper("NegInf") + "()\n{\n\treturn " + FloatLiteral(-HUGE_VALF, Dialect) +
			        ";\n}\n\n";
		}
	}

	void WriteLog10()
	{
		const FShaderConstant Ln10[] = {{"Ln10", Private::GetShaderLn10()}};
		WriteFunction("Log10", Ln10, "$P r = log(x) / Ln10;\nreturn r;\n");
	}
};

}  // namespace Vesk::Color::Private
