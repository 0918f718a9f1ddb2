// Every generated variant compiles, without a warning, in every language
// and version it is meant for: glslangValidator's GLSL front end for GLSL
// (desktop 4.00 and 4.60, ES 3.00, 3.10 and 3.20, Vulkan 4.50 to SPIR-V)
// and its HLSL front end for HLSL. All variants go into one shader, each
// under its own name, so that it also shows their helpers cannot collide.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "ColorConversion.h"
#include "ScratchFolder.h"
#include "ShaderCases.h"
#include "ShaderSource.h"

namespace
{

using namespace Vesk::Color;

struct FGenerated
{
	std::string Name;
	FShaderSource Source;
};

// Every curve in both directions, the transform alone and each conversion,
// with the matrix inlined and as a uniform.
std::vector<FGenerated> GenerateAll(EShaderLanguage Language)
{
	std::vector<FGenerated> All;
	FShaderOptions Options;
	Options.Language = Language;
	auto Add = [&](const std::string& Name, auto&& Generate)
	{
		Options.FunctionName = Name;
		All.push_back({Name, Generate()});
		EXPECT_TRUE(All.back().Source.IsValid()) << Name << ": " << All.back().Source.Error;
		++Options.VulkanBinding;
	};
	for (EEncoding Encoding : VeskTest::CurveEncodings())
	{
		const std::string Name = VeskTest::EncodingName(Encoding);
		Add(Name + "Encode", [&] { return GenerateShaderSource(Encoding, ECurveDirection::Encode, Options); });
		Add(Name + "Decode", [&] { return GenerateShaderSource(Encoding, ECurveDirection::Decode, Options); });
	}
	Add("Identity", [&] { return GenerateShaderSource(EEncoding::Linear, ECurveDirection::Encode, Options); });
	for (bool bUniform : {false, true})
	{
		Options.bUniformMatrix = bUniform;
		const std::string Form = bUniform ? "Uniform" : "Inline";
		const FColorSpaceTransform Transform{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1)};
		Add("Transform" + Form, [&] { return GenerateShaderSource(Transform, Options); });
		for (const VeskTest::FConversionCase& Case : VeskTest::ConversionCases())
		{
			Add(Case.Name + Form,
			    [&]
			    {
				    return GenerateShaderSource(FColorSpace(Case.Source), FColorSpace(Case.Target), Case.Method,
				                                Case.DecodeWith, Case.EncodeWith, Options);
			    });
		}
		// Every linear stage: nits at both ST2084 ends, both scales, each
		// clamp, and a curve-only chain.
		const EClampPolicy Clamps[] = {EClampPolicy::None, EClampPolicy::Negative, EClampPolicy::Range};
		for (const EClampPolicy Clamp : Clamps)
		{
			FConversionStages Stages;
			Stages.DecodeScale = 2.0f;
			Stages.EncodeScale = 0.1f;
			Stages.Nits = 203.0f;
			Stages.Clamp = Clamp;
			const std::string Name = "Stages" + std::to_string(static_cast<int>(Clamp)) + Form;
			Add(Name,
			    [&] {
				    return GenerateShaderSource(
				        FColorConversion(EEncoding::ST2084, Transform, Stages, EEncoding::ST2084), Options);
			    });
			Add("Curve" + Name,
			    [&] {
				    return GenerateShaderSource(FColorConversion(EEncoding::SRGB, Stages, EEncoding::ArriLogC3),
				                                Options);
			    });
		}
	}
	return All;
}

struct FProfile
{
	const char* Label;
	EShaderLanguage Language;
	const char* Head;       // before the generated text
	const char* Interface;  // the fragment input and output
	const char* Arguments;  // of glslangValidator, before the file name
	const char* Extension;
};

constexpr FProfile Profiles[] = {
    {"GLSL 4.00", EShaderLanguage::Glsl, "#version 400\n", "in vec4 In;\nout vec4 FragColor;\n", "", "frag"},
    {"GLSL 4.60", EShaderLanguage::Glsl, "#version 460\n", "in vec4 In;\nout vec4 FragColor;\n", "", "frag"},
    // The caller's default precision is mediump: the generated code is
    // highp by itself.
    {"GLSL ES 3.00", EShaderLanguage::GlslEs, "#version 300 es\nprecision mediump float;\n",
     "in vec4 In;\nout vec4 FragColor;\n", "", "frag"},
    {"GLSL ES 3.10", EShaderLanguage::GlslEs, "#version 310 es\nprecision mediump float;\n",
     "in vec4 In;\nout vec4 FragColor;\n", "", "frag"},
    {"GLSL ES 3.20", EShaderLanguage::GlslEs, "#version 320 es\nprecision mediump float;\n",
     "in vec4 In;\nout vec4 FragColor;\n", "", "frag"},
    {"Vulkan GLSL 4.50", EShaderLanguage::VulkanGlsl, "#version 450\n",
     "layout(location = 0) in vec4 In;\nlayout(location = 0) out vec4 FragColor;\n", "-V -o /dev/null", "frag"},
    {"HLSL", EShaderLanguage::Hlsl, "", "", "-D -S frag -e main -V -o /dev/null", "hlsl"},
};

// Every language is compiled in at least one version.
constexpr bool EveryLanguageHasAProfile()
{
	for (const EShaderLanguage Language : VeskTest::AllLanguages)
	{
		bool bFound = false;
		for (const FProfile& Profile : Profiles)
		{
			bFound = bFound || Profile.Language == Language;
		}
		if (!bFound)
		{
			return false;
		}
	}
	return true;
}
static_assert(EveryLanguageHasAProfile(), "a profile for every EShaderLanguage");

std::string MakeShader(const FProfile& Profile, const std::vector<FGenerated>& All)
{
	std::string Shader = std::string(Profile.Head) + Profile.Interface + "\n";
	for (const FGenerated& Generated : All)
	{
		Shader += Generated.Source.Text + "\n";
	}
	const bool bHlsl = Profile.Language == EShaderLanguage::Hlsl;
	Shader += bHlsl ? "float4 main(float4 In : TEXCOORD0) : SV_Target\n{\n\tfloat4 Sum = In;\n"
	                : "void main()\n{\n\tvec4 Sum = In;\n";
	for (const FGenerated& Generated : All)
	{
		Shader += "\tSum += " + Generated.Name + "(Sum);\n";
	}
	Shader += bHlsl ? "\treturn Sum;\n}\n" : "\tFragColor = Sum;\n}\n";
	return Shader;
}

// glslangValidator's exit status and everything it printed.
std::pair<int, std::string> RunValidator(const std::string& Arguments)
{
	const std::string Command = std::string(VESK_GLSLANG_VALIDATOR) + " " + Arguments + " 2>&1";
	FILE* Pipe = popen(Command.c_str(), "r");
	if (!Pipe)
	{
		return {-1, "cannot run " + Command};
	}
	std::string Output;
	std::array<char, 4096> Buffer;
	while (std::fgets(Buffer.data(), Buffer.size(), Pipe))
	{
		Output += Buffer.data();
	}
	const int Status = pclose(Pipe);
	return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Output};
}

TEST(ShaderCompile, EveryVariantCompilesWithoutWarnings)
{
	VeskTest::FScratchFolder Scratch;
	for (const FProfile& Profile : Profiles)
	{
		const std::vector<FGenerated> All = GenerateAll(Profile.Language);
		const std::string Path = Scratch.Write(std::string("shader.") + Profile.Extension, MakeShader(Profile, All));
		const auto [Status, Output] = RunValidator(std::string(Profile.Arguments) + " " + Path);
		EXPECT_EQ(Status, 0) << Profile.Label << ":\n" << Output;
		EXPECT_EQ(Output.find("WARNING"), std::string::npos) << Profile.Label << ":\n" << Output;
		EXPECT_EQ(Output.find("ERROR"), std::string::npos) << Profile.Label << ":\n" << Output;
	}
}

// The validator itself catches what it should: a broken shader fails, so
// the test above cannot pass by not looking.
TEST(ShaderCompile, ValidatorRejectsABrokenShader)
{
	VeskTest::FScratchFolder Scratch;
	FShaderOptions Options;
	FShaderSource Source = GenerateShaderSource(EEncoding::SRGB, ECurveDirection::Encode, Options);
	Source.Text.replace(Source.Text.find("pow("), 4, "pwo(");
	const std::string Path =
	    Scratch.Write("broken.frag", "#version 400\nout vec4 FragColor;\n" + Source.Text +
	                                     "void main()\n{\n\tFragColor = VeskColorConvert(vec4(0.5));\n}\n");
	const auto [Status, Output] = RunValidator(Path);
	EXPECT_NE(Status, 0) << Output;
}

}  // namespace
