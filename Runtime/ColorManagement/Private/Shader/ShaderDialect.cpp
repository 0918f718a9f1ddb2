// The text forms of each shading language.
#include "Shader/ShaderDialect.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Vesk::Color::Private
{

// An unsigned number in decimal. (Not std::to_string: its digit table is a
// unique global symbol, which would keep the library from unloading.)
std::string Decimal(unsigned Value)
{
	char Text[16];
	std::snprintf(Text, sizeof(Text), "%u", Value);
	return Text;
}

// HLSL's float literals carry the f suffix and its matrices index [row][column];
// a new language answers for itself.
bool IsHlsl(EShaderLanguage Language)
{
	switch (Language)
	{
	case EShaderLanguage::Glsl:
	case EShaderLanguage::GlslEs:
	case EShaderLanguage::VulkanGlsl: return false;
	case EShaderLanguage::Hlsl: return true;
	case EShaderLanguage::Max: break;  // no language: Generate refuses it first
	}
	return false;
}

// A float as a literal that reads back to the same bits: an integer below
// 2^24 as itself, anything else as the shortest decimal that reads back to
// the value both when parsed directly and when parsed through double (as
// some compilers do), with a '.' or an exponent as GLSL and HLSL require of
// a float literal, and HLSL's 'f' suffix. Non-finite values have no
// literal: they are written by their bits.
std::string FloatLiteral(float Value, const FDialect& Dialect)
{
	if (!std::isfinite(Value))
	{
		char Bits[48];
		std::snprintf(Bits, sizeof(Bits), "%s(0x%08xu)", Dialect.FromBits, std::bit_cast<uint32>(Value));
		return Bits;
	}
	// Nine significant digits always suffice; %g prints an integer below
	// 2^24 without an exponent at that precision.
	char Text[64];
	const bool bSmallInteger = std::fabs(Value) < 0x1p24f && std::trunc(Value) == Value && !std::signbit(Value);
	for (int Digits = bSmallInteger ? 9 : 1; Digits <= 9; ++Digits)
	{
		std::snprintf(Text, sizeof(Text), "%.*g", Digits, static_cast<double>(Value));
		if (std::strtof(Text, nullptr) == Value && static_cast<float>(std::strtod(Text, nullptr)) == Value &&
		    std::signbit(std::strtof(Text, nullptr)) == std::signbit(Value))
		{
			break;
		}
	}
	std::string Literal = Text;
	if (Literal.find_first_of(".eE") == std::string::npos)
	{
		Literal += ".0";
	}
	if (IsHlsl(Dialect.Language))
	{
		Literal += 'f';
	}
	return Literal;
}

// A literal as an operand: negative ones in parentheses.
std::string Operand(float Value, const FDialect& Dialect)
{
	std::string Literal = FloatLiteral(Value, Dialect);
	return Literal[0] == '-' ? "(" + Literal + ")" : Literal;
}

const char* LanguageName(EShaderLanguage Language)
{
	switch (Language)
	{
	case EShaderLanguage::Glsl: return "GLSL 3.30 and later";
	case EShaderLanguage::GlslEs: return "GLSL ES 3.00 and later";
	case EShaderLanguage::VulkanGlsl: return "Vulkan GLSL 4.50 and later";
	case EShaderLanguage::Hlsl: return "HLSL, Shader Model 5.0 and later";
	case EShaderLanguage::Max: break;  // no language: Generate refuses it first
	}
	return "";
}

}  // namespace Vesk::Color::Private
