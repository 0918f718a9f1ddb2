// Shader: what differs between the shading languages, and the literals
// that read back to the CPU's bits in each.
#pragma once

#include <string>
#include <string_view>

#include "ShaderSource.h"

namespace Vesk::Color::Private
{

// An unsigned number in decimal. (Not std::to_string: its digit table is a
// unique global symbol, which would keep the library from unloading.)
std::string Decimal(unsigned Value);

// HLSL's float literals carry the f suffix and its matrices index [row][column];
// a new language answers for itself.
bool IsHlsl(EShaderLanguage Language);

// Everything that differs between the languages, in one place.
struct FDialect
{
	EShaderLanguage Language;
	std::string Float;      // a scalar declaration's type
	std::string Vector;     // a 4-component declaration's type
	std::string Construct;  // the 4-component constructor
	std::string Matrix;     // a 4x4 matrix declaration's type
	std::string Precise;    // the qualifier that fixes order and forbids fusion, with a trailing space
	const char* FromBits;   // the bit cast from a 32-bit unsigned integer

	explicit FDialect(EShaderLanguage InLanguage) : Language(InLanguage)
	{
		switch (Language)
		{
		case EShaderLanguage::GlslEs:
			Float = "highp float";
			Vector = "highp vec4";
			Construct = "vec4";
			Matrix = "highp mat4";
			Precise = "VESKCOLOR_PRECISE ";
			FromBits = "uintBitsToFloat";
			break;
		case EShaderLanguage::Hlsl:
			Float = "float";
			Vector = "float4";
			Construct = "float4";
			Matrix = "float4x4";
			Precise = "precise ";
			FromBits = "asfloat";
			break;
		case EShaderLanguage::Glsl:
		case EShaderLanguage::VulkanGlsl:
			Float = "float";
			Vector = "vec4";
			Construct = "vec4";
			Matrix = "mat4";
			// Desktop GLSL has precise from 4.00: below, the text's guard
			// defines the macro as nothing. Vulkan GLSL starts at 4.50.
			Precise = Language == EShaderLanguage::Glsl ? "VESKCOLOR_PRECISE " : "precise ";
			FromBits = "uintBitsToFloat";
			break;
		case EShaderLanguage::Max:  // no language: Generate refuses it before any dialect is made
			FromBits = "";
			break;
		}
	}
};

// A float as a literal that reads back to the same bits: an integer below
// 2^24 as itself, anything else as the shortest decimal that reads back to
// the value both when parsed directly and when parsed through double (as
// some compilers do), with a '.' or an exponent as GLSL and HLSL require of
// a float literal, and HLSL's 'f' suffix. Non-finite values have no
// literal: they are written by their bits.
std::string FloatLiteral(float Value, const FDialect& Dialect);

// A literal as an operand: negative ones in parentheses.
std::string Operand(float Value, const FDialect& Dialect);

/// The comment line naming the language and its versions.
const char* LanguageName(EShaderLanguage Language);

}  // namespace Vesk::Color::Private
