// shader: the text the library generates for the same chain, its uniform
// values, and one-line errors.
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "ShaderSource.h"
#include "ToolRunner.h"

using namespace Vesk::Color;
using namespace VeskToolTest;

namespace
{

struct FShaderCase
{
	std::vector<std::string> Arguments;
	EShaderLanguage Language;
	const char* Name;
	bool bUniform;
	bool bTransform;  // --from SRGB --to Rec2020 --adapt CAT02
	EEncoding DecodeWith;
	EEncoding EncodeWith;
};

const FShaderCase Cases[] = {
    {{"--lang", "glsl", "--from", "SRGB", "--to", "Rec2020", "--adapt", "CAT02", "--decode", "SRGB", "--encode",
      "ST2084"},
     EShaderLanguage::Glsl,
     "VeskColorConvert",
     false,
     true,
     EEncoding::SRGB,
     EEncoding::ST2084},
    {{"--lang", "hlsl", "--name", "ToDisplay", "--uniform-matrix", "--from", "SRGB", "--to", "Rec2020", "--adapt",
      "CAT02"},
     EShaderLanguage::Hlsl,
     "ToDisplay",
     true,
     true,
     EEncoding::Linear,
     EEncoding::Linear},
    {{"--lang", "glsl-es", "--encode", "srgb"},
     EShaderLanguage::GlslEs,
     "VeskColorConvert",
     false,
     false,
     EEncoding::Linear,
     EEncoding::SRGB},
    {{"--lang", "vulkan", "--decode", "ArriLogC3", "--name", "DecodeLogC"},
     EShaderLanguage::VulkanGlsl,
     "DecodeLogC",
     false,
     false,
     EEncoding::ArriLogC3,
     EEncoding::Linear},
};

FShaderSource Expected(const FShaderCase& Case)
{
	FShaderOptions Options;
	Options.Language = Case.Language;
	Options.FunctionName = Case.Name;
	Options.bUniformMatrix = Case.bUniform;
	if (Case.bTransform)
	{
		const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::Rec2020),
		                                     EChromaticAdaptationMethod::CAT02);
		return GenerateShaderSource(Transform, Case.DecodeWith, Case.EncodeWith, Options);
	}
	return Case.EncodeWith != EEncoding::Linear
	           ? GenerateShaderSource(Case.EncodeWith, ECurveDirection::Encode, Options)
	           : GenerateShaderSource(Case.DecodeWith, ECurveDirection::Decode, Options);
}

std::vector<std::string> Command(const FShaderCase& Case, bool bJson)
{
	std::vector<std::string> Arguments = {"shader"};
	Arguments.insert(Arguments.end(), Case.Arguments.begin(), Case.Arguments.end());
	if (bJson)
	{
		Arguments.push_back("--json");
	}
	return Arguments;
}

// The cases name every language, each with its --lang spelling.
TEST(ToolShader, CasesCoverEveryLanguage)
{
	for (unsigned Value = 0; Value < static_cast<unsigned>(EShaderLanguage::Max); ++Value)
	{
		bool bFound = false;
		for (const FShaderCase& Case : Cases)
		{
			bFound = bFound || Case.Language == static_cast<EShaderLanguage>(Value);
		}
		EXPECT_TRUE(bFound) << "no case for shader language " << Value;
	}
}

// The text is the library's; a uniform's values follow as four comment
// lines, one per column, each reading back to the library's floats.
TEST(ToolShader, PrintsTheLibrarysTextAndUniformValues)
{
	for (const FShaderCase& Case : Cases)
	{
		const FShaderSource Source = Expected(Case);
		ASSERT_TRUE(Source.IsValid()) << Source.Error;
		const FRunResult Result = RunTool(Command(Case, false));
		ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
		EXPECT_EQ(Result.Err, "");
		ASSERT_GE(Result.Out.size(), Source.Text.size());
		EXPECT_EQ(Result.Out.substr(0, Source.Text.size()), Source.Text);
		const std::string After = Result.Out.substr(Source.Text.size());
		if (!Case.bUniform)
		{
			EXPECT_EQ(After, "");
			continue;
		}
		const std::vector<std::string> Lines = SplitLines(After);
		ASSERT_EQ(Lines.size(), 6u) << After;  // blank, heading, four columns
		for (int Column = 0; Column < 4; ++Column)
		{
			const std::vector<std::string> Words = SplitWords(Lines[2 + Column]);
			ASSERT_EQ(Words.size(), 5u);
			EXPECT_EQ(Words[0], "//");
			for (int Row = 0; Row < 4; ++Row)
			{
				EXPECT_EQ(std::bit_cast<std::uint32_t>(ToFloat(Words[1 + Row])),
				          std::bit_cast<std::uint32_t>(Source.UniformValues[4 * Column + Row]));
			}
		}
	}
}

TEST(ToolShader, JsonCarriesTheTextAndTheUniformValues)
{
	for (const FShaderCase& Case : Cases)
	{
		const FShaderSource Source = Expected(Case);
		const FRunResult Result = RunTool(Command(Case, true));
		ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
		const nlohmann::json Document = nlohmann::json::parse(Result.Out);
		EXPECT_EQ(Document["name"], Case.Name);
		EXPECT_EQ(Document["text"], Source.Text);
		if (!Case.bUniform)
		{
			EXPECT_TRUE(Document["uniform"].is_null());
			continue;
		}
		EXPECT_EQ(Document["uniform"]["name"], Source.UniformName);
		EXPECT_EQ(Document["uniform"]["order"], "column-major");
		ASSERT_EQ(Document["uniform"]["values"].size(), 16u);
		for (int I = 0; I < 16; ++I)
		{
			EXPECT_EQ(std::bit_cast<std::uint32_t>(Document["uniform"]["values"][I].get<float>()),
			          std::bit_cast<std::uint32_t>(Source.UniformValues[I]));
		}
	}
}

TEST(ToolShader, ErrorsAreOneLine)
{
	struct FErrorCase
	{
		std::vector<std::string> Arguments;
		std::string Message;
	};
	const FErrorCase ErrorCases[] = {
	    {{"shader", "--encode", "SRGB"}, "--lang is required"},
	    {{"shader", "--lang", "cg", "--encode", "SRGB"},
	     "unknown shader language 'cg' for --lang (valid: glsl, glsl-es, vulkan, hlsl)"},
	    {{"shader", "--lang", "glsl"}, "nothing to generate"},
	    {{"shader", "--lang", "glsl", "--decode", "SRGB", "--encode", "ST2084"}, "give one curve"},
	    {{"shader", "--lang", "glsl", "--encode", "SRGB", "--name", "gl_Color"}, "reserved prefix"},
	    {{"shader", "--lang", "glsl", "--encode", "SRGB", "--name", "a-b"}, "a character other than"},
	    {{"shader", "--lang", "glsl-es", "--encode", "SRGB", "--name", "float"},
	     "the function name is a keyword or reserved word of a shading language: 'float' for --name"},
	    {{"shader", "--lang", "hlsl", "--encode", "SRGB", "--name", "GL_ES"}, "starts with GL_"},
	    {{"shader", "--lang", "vulkan", "--uniform-matrix", "--to", "Rec2020", "--vulkan-set", "2147483648"},
	     "--vulkan-set 2147483648 is out of range (0 to 62)"},
	    {{"shader", "--lang", "vulkan", "--encode", "SRGB", "--vulkan-set", "63"},
	     "--vulkan-set 63 is out of range (0 to 62)"},
	    {{"shader", "--lang", "vulkan", "--uniform-matrix", "--to", "Rec2020", "--vulkan-binding", "65535"},
	     "--vulkan-binding 65535 is out of range (0 to 65534)"},
	    {{"shader", "--lang", "glsl", "--encode", "Curvy"}, "unknown encoding 'Curvy' for --encode"},
	    {{"shader", "--lang", "glsl", "--to", "Rec2021"}, "unknown color space 'Rec2021' for --to"},
	};
	for (const FErrorCase& Case : ErrorCases)
	{
		const FRunResult Result = RunTool(Case.Arguments);
		EXPECT_EQ(Result.ExitCode, 2) << Case.Message;
		EXPECT_EQ(Result.Out, "");
		EXPECT_NE(Result.Err.find(Case.Message), std::string::npos) << Result.Err;
		EXPECT_EQ(SplitLines(Result.Err).size(), 1u) << Result.Err;
	}
}

}  // namespace
