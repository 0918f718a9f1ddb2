// The generator's contract apart from the numbers: names and their
// validation, the prefix of every helper, what each language's text is
// made of, and errors that leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ShaderCases.h"
#include "ShaderSource.h"
#include "ShaderText.h"

namespace
{

using namespace Vesk::Color;

constexpr const auto& Languages = VeskTest::AllLanguages;

FShaderSource Chain(EShaderLanguage Language, const std::string& Name, bool bUniform = false)
{
	FShaderOptions Options;
	Options.Language = Language;
	Options.FunctionName = Name;
	Options.bUniformMatrix = bUniform;
	return GenerateShaderSource(FColorSpace(EColorSpace::ArriWideGamut), FColorSpace(EColorSpace::Rec2020),
	                            EChromaticAdaptationMethod::Bradford, EEncoding::ArriLogC3, EEncoding::ST2084, Options);
}

// The text without its comment lines.
std::string Code(const std::string& Text)
{
	std::string Out;
	std::size_t Start = 0;
	while (Start < Text.size())
	{
		const std::size_t End = std::min(Text.find('\n', Start), Text.size());
		const std::string_view Line(Text.data() + Start, End - Start);
		if (!Line.starts_with("//"))
		{
			Out.append(Line);
			Out += '\n';
		}
		Start = End + 1;
	}
	return Out;
}

// The names of the functions the text defines: the word before the first
// '(' of each line at the outer level (not a layout qualifier).
std::vector<std::string> DefinedFunctions(const std::string& Text)
{
	std::vector<std::string> Names;
	std::size_t Start = 0;
	while (Start < Text.size())
	{
		const std::size_t End = std::min(Text.find('\n', Start), Text.size());
		const std::string Line = Text.substr(Start, End - Start);
		const std::size_t Paren = Line.find('(');
		if (!Line.empty() && Line[0] != '\t' && Line[0] != '/' && Line[0] != '#' && !Line.starts_with("layout") &&
		    Paren != std::string::npos)
		{
			const std::size_t NameStart = Line.rfind(' ', Paren) + 1;
			Names.push_back(Line.substr(NameStart, Paren - NameStart));
		}
		Start = End + 1;
	}
	return Names;
}

TEST(ShaderSource, MalformedNamesAreErrorsWithNoText)
{
	const struct
	{
		std::string Name;
		const char* Message;
	} Cases[] = {
	    {"", "empty"},
	    {"9Lives", "starts with a digit"},
	    {"To-Display", "character other than"},
	    {"Tone Map", "character other than"},
	    {"Caf\xc3\xa9", "character other than"},
	    {"Double__Underscore", "\"__\""},
	    {"gl_Convert", "reserved prefix"},
	    {"VeskColor_Convert", "reserved prefix"},
	    {std::string(65, 'a'), "longer than 64"},
	    // A word of each kind, from each language: the check covers them
	    // all whatever the language asked.
	    {"float", "keyword or reserved word"},
	    {"return", "keyword or reserved word"},
	    {"highp", "keyword or reserved word"},
	    {"subpassInput", "keyword or reserved word"},
	    {"cbuffer", "keyword or reserved word"},
	    {"float4", "keyword or reserved word"},
	    {"min16float2x3", "keyword or reserved word"},
	    {"AppendStructuredBuffer", "keyword or reserved word"},
	    {"volatile", "keyword or reserved word"},
	    {"pow", "built-in function"},
	    {"uintBitsToFloat", "built-in function"},
	    {"lerp", "built-in function"},
	    {"WaveActiveSum", "built-in function"},
	    {"abort", "built-in function"},
	    {"VULKAN", "predefined macro"},
	    {"VESKCOLOR_PRECISE", "predefined macro"},
	    {"D3DX", "predefined macro"},
	    {"GL_ES", "GL_"},
	    {"GL_EXT_anything", "GL_"},
	    {"main", "entry point"},
	};
	for (EShaderLanguage Language : Languages)
	{
		for (const auto& Case : Cases)
		{
			const FShaderSource Source = Chain(Language, Case.Name);
			EXPECT_FALSE(Source.IsValid()) << Case.Name;
			EXPECT_NE(Source.Error.find(Case.Message), std::string::npos) << Source.Error;
			EXPECT_TRUE(Source.Text.empty());
			EXPECT_TRUE(Source.UniformName.empty());
		}
		EXPECT_TRUE(Chain(Language, std::string(64, 'a')).IsValid());
		EXPECT_TRUE(Chain(Language, "_Leading_underscore9").IsValid());
		// Words differing from a reserved one only in case or by a letter.
		for (const char* Name : {"Float", "Main", "pow2", "abortable", "Vulkan", "vec5", "float5", "Gl_Es", "AAA"})
		{
			EXPECT_TRUE(Chain(Language, Name).IsValid()) << Name << ": " << Chain(Language, Name).Error;
		}
	}
}

TEST(ShaderSource, InvalidEnumeratorsAreErrorsWithNoText)
{
	FShaderOptions Options;
	const FColorSpaceTransform Transform(Vesk::Math::TMatrix<double>::Identity);
	const FShaderSource Results[] = {
	    GenerateShaderSource(EEncoding::Max, ECurveDirection::Encode, Options),
	    GenerateShaderSource(static_cast<EEncoding>(255), ECurveDirection::Decode, Options),
	    GenerateShaderSource(EEncoding::SRGB, static_cast<ECurveDirection>(2), Options),
	    GenerateShaderSource(Transform, EEncoding::Max, EEncoding::SRGB, Options),
	    GenerateShaderSource(Transform, EEncoding::SRGB, static_cast<EEncoding>(200), Options),
	};
	for (const FShaderSource& Source : Results)
	{
		EXPECT_FALSE(Source.IsValid());
		EXPECT_TRUE(Source.Text.empty());
	}
	EXPECT_NE(Results[1].Error.find("invalid encoding 255"), std::string::npos) << Results[1].Error;
	Options.Language = EShaderLanguage::Max;
	const FShaderSource BadLanguage = GenerateShaderSource(EEncoding::SRGB, ECurveDirection::Encode, Options);
	const std::string Expected =
	    "invalid shader language " + std::to_string(static_cast<unsigned>(EShaderLanguage::Max));
	EXPECT_NE(BadLanguage.Error.find(Expected), std::string::npos) << BadLanguage.Error;
	EXPECT_TRUE(BadLanguage.Text.empty());
}

// Every function but the one asked for is VeskColor_<name>_..., so two
// generated functions never define the same helper.
TEST(ShaderSource, HelpersCarryThePrefixOfTheirFunction)
{
	for (EShaderLanguage Language : Languages)
	{
		const FShaderSource Source = Chain(Language, "ToDisplay", true);
		ASSERT_TRUE(Source.IsValid()) << Source.Error;
		const std::vector<std::string> Functions = DefinedFunctions(Source.Text);
		ASSERT_GE(Functions.size(), 4u) << Source.Text;  // NaN, Log10, the two curves, the function
		EXPECT_EQ(Functions.back(), "ToDisplay");
		for (std::size_t I = 0; I + 1 < Functions.size(); ++I)
		{
			EXPECT_TRUE(Functions[I].starts_with("VeskColor_ToDisplay_")) << Functions[I];
		}
		EXPECT_EQ(Source.UniformName, "VeskColor_ToDisplay_Matrix");
	}
}

TEST(ShaderSource, EachLanguageWritesItsOwnQualifiersAndLiterals)
{
	const std::string_view PreciseGuard =
	    "#ifndef VESKCOLOR_PRECISE\n#if defined(GL_ES) && __VERSION__ >= 320 || !defined(GL_ES) && __VERSION__ >= 400\n"
	    "#define VESKCOLOR_PRECISE precise\n#else\n#define VESKCOLOR_PRECISE\n#endif\n#endif\n";
	for (EShaderLanguage Language : Languages)
	{
		const FShaderSource Source = Chain(Language, "F", true);
		ASSERT_TRUE(Source.IsValid()) << Source.Error;
		const std::string Text = Code(Source.Text);
		switch (Language)
		{
		case EShaderLanguage::GlslEs:
			// precise only where the version has it, GL_ES telling the ES
			// numbering from the desktop one; every declaration highp.
			EXPECT_NE(Text.find(PreciseGuard), std::string::npos) << Text;
			EXPECT_EQ(Text.find("precise float"), std::string::npos);
			for (std::size_t At = Text.find("float "); At != std::string::npos; At = Text.find("float ", At + 1))
			{
				EXPECT_EQ(Text.substr(At - 6, 6), "highp ") << Text.substr(At - 20, 40);
			}
			EXPECT_NE(Text.find("uniform highp mat4 VeskColor_F_Matrix;"), std::string::npos);
			break;
		case EShaderLanguage::Hlsl:
			EXPECT_NE(Text.find("precise float "), std::string::npos);
			EXPECT_NE(Text.find("cbuffer VeskColor_F_Matrix_Buffer\n{\n\tcolumn_major float4x4 VeskColor_F_Matrix;"),
			          std::string::npos)
			    << Text;
			EXPECT_NE(Text.find("asfloat(0x7fc00000u)"), std::string::npos);
			// Every float literal carries the f suffix.
			for (const VeskTest::FLiteral& Literal : VeskTest::FloatLiterals(Text))
			{
				const std::size_t End = Literal.Offset + Literal.Spelling.size();
				EXPECT_EQ(Text[End], 'f') << Text.substr(Literal.Offset, 20);
			}
			EXPECT_EQ(Text.find("vec4"), std::string::npos);
			break;
		case EShaderLanguage::VulkanGlsl:
			EXPECT_NE(Text.find("layout(std140, set = 0, binding = 0) uniform VeskColor_F_Matrix_Block\n{\n\t"
			                    "layout(column_major) mat4 VeskColor_F_Matrix;\n};"),
			          std::string::npos)
			    << Text;
			EXPECT_NE(Text.find("precise float "), std::string::npos);
			break;
		case EShaderLanguage::Glsl:
			// precise from 4.00 on, nothing on 3.30: the same guard as ES.
			EXPECT_NE(Text.find(PreciseGuard), std::string::npos) << Text;
			EXPECT_EQ(Text.find("precise "), std::string::npos);
			EXPECT_NE(Text.find("uniform mat4 VeskColor_F_Matrix;"), std::string::npos);
			EXPECT_NE(Text.find("VESKCOLOR_PRECISE vec4 "), std::string::npos);
			EXPECT_NE(Text.find("uintBitsToFloat(0x7fc00000u)"), std::string::npos);
			break;
		case EShaderLanguage::Max: FAIL() << "Max is no language"; break;
		}
		if (Language != EShaderLanguage::Hlsl)
		{
			EXPECT_EQ(Text.find("float4"), std::string::npos);
		}
	}
}

TEST(ShaderSource, VulkanBlockTakesTheSetAndBinding)
{
	FShaderOptions Options;
	Options.Language = EShaderLanguage::VulkanGlsl;
	Options.bUniformMatrix = true;
	Options.VulkanSet = 2;
	Options.VulkanBinding = 7;
	const FShaderSource Source =
	    GenerateShaderSource(FColorSpaceTransform(Vesk::Math::TMatrix<double>::Identity), Options);
	EXPECT_NE(Source.Text.find("layout(std140, set = 2, binding = 7)"), std::string::npos) << Source.Text;
	// The other languages have no set or binding: any value is ignored.
	Options.VulkanSet = 0xffffffffu;
	Options.VulkanBinding = 0xffffffffu;
	for (const EShaderLanguage Language : {EShaderLanguage::Glsl, EShaderLanguage::GlslEs, EShaderLanguage::Hlsl})
	{
		Options.Language = Language;
		EXPECT_TRUE(
		    GenerateShaderSource(FColorSpaceTransform(Vesk::Math::TMatrix<double>::Identity), Options).IsValid());
	}
}

// The matrix sums each column as the CPU does, left to right with alpha
// last: out[j] = ((R * M[0][j] + G * M[1][j]) + B * M[2][j]) + A * M[3][j],
// with each element where it belongs (literals, or the uniform indexed
// [column][row] in GLSL and [row][column] in HLSL).
TEST(ShaderSource, MatrixSumsEachColumnInTheCpusOrder)
{
	Vesk::Math::TMatrix<double> Matrix;
	for (int Row = 0; Row < 4; ++Row)
	{
		for (int Column = 0; Column < 4; ++Column)
		{
			Matrix.M[Row][Column] = 1.0 + 4.0 * Row + Column;  // distinct small integers: literals "1.0" to "16.0"
		}
	}
	const FColorSpaceTransform Transform(Matrix);
	for (const EShaderLanguage Language : Languages)
	{
		const bool bHlsl = Language == EShaderLanguage::Hlsl;
		for (const bool bUniform : {false, true})
		{
			FShaderOptions Options;
			Options.Language = Language;
			Options.bUniformMatrix = bUniform;
			const FShaderSource Source = GenerateShaderSource(Transform, Options);
			ASSERT_TRUE(Source.IsValid()) << Source.Error;
			std::string Expected = "Transformed = " + std::string(bHlsl ? "float4" : "vec4") + "(\n";
			for (int Column = 0; Column < 4; ++Column)
			{
				std::string Terms[4];
				for (int Row = 0; Row < 4; ++Row)
				{
					const std::string Element = bUniform
					                                ? "M[" + std::to_string(bHlsl ? Row : Column) + "][" +
					                                      std::to_string(bHlsl ? Column : Row) + "]"
					                                : std::to_string(1 + 4 * Row + Column) + (bHlsl ? ".0f" : ".0");
					Terms[Row] = std::string("Color.") + "rgba"[Row] + " * " + Element;
				}
				Expected += "\t    ((" + Terms[0] + " + " + Terms[1] + ") + " + Terms[2] + ") + " + Terms[3] +
				            (Column == 3 ? ");\n" : ",\n");
			}
			EXPECT_NE(Source.Text.find(Expected), std::string::npos) << Expected << "\nin\n" << Source.Text;
		}
	}
}

// None and Linear add no code: a curve alone of either is the identity,
// and a uniform is declared only when there is a matrix.
TEST(ShaderSource, IdentityCurvesAddNoCode)
{
	for (EShaderLanguage Language : Languages)
	{
		for (EEncoding Encoding : {EEncoding::None, EEncoding::Linear})
		{
			FShaderOptions Options;
			Options.Language = Language;
			Options.bUniformMatrix = true;
			const FShaderSource Source = GenerateShaderSource(Encoding, ECurveDirection::Decode, Options);
			ASSERT_TRUE(Source.IsValid()) << Source.Error;
			EXPECT_EQ(DefinedFunctions(Source.Text), std::vector<std::string>{"VeskColorConvert"});
			EXPECT_NE(Source.Text.find("\treturn Color;\n}"), std::string::npos) << Source.Text;
			EXPECT_TRUE(Source.UniformName.empty());
		}
	}
}

TEST(ShaderSource, ConversionObjectGivesTheChainOfItsParts)
{
	const FColorConversion Conversion(EEncoding::ArriLogC3, FColorSpace(EColorSpace::ArriWideGamut),
	                                  FColorSpace(EColorSpace::Rec2020), EChromaticAdaptationMethod::Bradford,
	                                  EEncoding::ST2084);
	for (const EShaderLanguage Language : Languages)
	{
		for (const bool bUniform : {false, true})
		{
			FShaderOptions Options;
			Options.Language = Language;
			Options.FunctionName = "ToDisplay";
			Options.bUniformMatrix = bUniform;
			const FShaderSource FromObject = GenerateShaderSource(Conversion, Options);
			const FShaderSource FromParts = Chain(Language, "ToDisplay", bUniform);
			ASSERT_TRUE(FromObject.Error.empty()) << FromObject.Error;
			EXPECT_EQ(FromObject.Text, FromParts.Text);
			EXPECT_EQ(FromObject.UniformName, FromParts.UniformName);
		}
	}
}

}  // namespace
