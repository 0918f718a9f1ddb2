// Every generated variant compiles, without a warning, in every language
// and version it is meant for: glslangValidator's GLSL front end for GLSL
// (desktop 3.30, 4.00 and 4.60, ES 3.00, 3.10 and 3.20, the ES text as
// desktop 3.30 and 4.00, Vulkan 4.50 to SPIR-V)
// and its HLSL front end for HLSL. All variants go into one shader, each
// under its own name, so that it also shows their helpers cannot collide.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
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
    {"GLSL 3.30", EShaderLanguage::Glsl, "#version 330\n", "in vec4 In;\nout vec4 FragColor;\n", "", "frag"},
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
    // The ES text compiled as desktop GLSL (highp is allowed there): its
    // precise guard knows the two numberings apart.
    {"GLSL ES text as GLSL 3.30", EShaderLanguage::GlslEs, "#version 330\n", "in vec4 In;\nout vec4 FragColor;\n", "",
     "frag"},
    {"GLSL ES text as GLSL 4.00", EShaderLanguage::GlslEs, "#version 400\n", "in vec4 In;\nout vec4 FragColor;\n", "",
     "frag"},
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

// The names hardest on the generated code: keywords, reserved words,
// built-in functions and predefined macros of each language, and the words
// the text itself uses (its parameter, locals and macro). Each is either
// refused or gives code that compiles in every profile: all accepted names
// go into one shader per profile, each with the longest chain (a log curve,
// every linear stage, the matrix as a uniform, ST2084).
TEST(ShaderCompile, EveryNameIsRefusedOrCompiles)
{
	const char* const Names[] = {
	    // GLSL keywords, reserved words and types
	    "float", "return", "static", "in", "out", "uniform", "layout", "struct", "discard", "precise", "highp",
	    "precision", "sample", "patch", "subroutine", "vec4", "mat4", "sampler2D", "texture2D", "subpassInput",
	    "common", "partition", "active", "resource", "superp", "input", "output", "filter", "fixed", "half", "packed",
	    "asm", "class", "union", "enum", "goto", "sizeof", "cast", "namespace", "using", "noinline", "external",
	    // GLSL built-in functions
	    "pow", "log", "log2", "exp", "texture", "mix", "fract", "mod", "fma", "isnan", "not", "uintBitsToFloat",
	    "inversesqrt", "dFdx", "barrier", "ftransform", "noise1", "subpassLoad",
	    // predefined macros and preprocessor words
	    "GL_ES", "VULKAN", "GL_FRAGMENT_PRECISION_HIGH", "GL_core_profile", "GL_SPIRV", "GL_EXT_texture_buffer",
	    "VESKCOLOR_PRECISE", "__VERSION__", "__LINE__", "__FILE__", "__HLSL_VERSION", "defined", "D3DX", "DIRECT3D",
	    // HLSL keywords, types and intrinsics
	    "cbuffer", "tbuffer", "float4", "float4x4", "half3", "min16float", "min16float2x3", "uint2", "dword", "line",
	    "point", "triangle", "lineadj", "vector", "matrix", "string", "export", "row_major", "column_major", "linear",
	    "nointerpolation", "groupshared", "register", "packoffset", "technique", "pass", "compile", "NULL", "Texture",
	    "Texture2D", "SamplerState", "sampler_state", "unsigned", "typedef", "lerp", "mul", "saturate", "frac", "rsqrt",
	    "mad", "atan2", "asfloat", "select", "and", "or", "printf", "abort", "clip", "tex2D", "ddx",
	    // the entry point and the words of the generated text
	    "main", "Main", "Color", "M", "x", "t", "u", "r", "s", "n", "Decoded", "Scaled", "Transformed", "Prepared",
	    "Encoded", "Clamped", "VeskColor", "VeskColorConvert", "Float", "Pow", "_main", "_"};
	const FColorSpaceTransform Transform{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1)};
	FConversionStages Stages;
	Stages.DecodeScale = 2.0f;
	Stages.EncodeScale = 0.1f;
	Stages.Nits = 203.0f;
	Stages.Clamp = EClampPolicy::Range;
	const FColorConversion Conversion(EEncoding::Cineon, Transform, Stages, EEncoding::ST2084);
	VeskTest::FScratchFolder Scratch;
	for (const FProfile& Profile : Profiles)
	{
		std::vector<FGenerated> Accepted;
		FShaderOptions Options;
		Options.Language = Profile.Language;
		Options.bUniformMatrix = true;
		for (const char* Name : Names)
		{
			Options.FunctionName = Name;
			FShaderSource Source = GenerateShaderSource(Conversion, Options);
			if (Source.IsValid())
			{
				Accepted.push_back({Name, std::move(Source)});
				++Options.VulkanBinding;
			}
			else
			{
				EXPECT_TRUE(Source.Text.empty()) << Name;
			}
		}
		const std::string Path =
		    Scratch.Write(std::string("names.") + Profile.Extension, MakeShader(Profile, Accepted));
		const auto [Status, Output] = RunValidator(std::string(Profile.Arguments) + " " + Path);
		EXPECT_EQ(Status, 0) << Profile.Label << ":\n" << Output;
		EXPECT_EQ(Output.find("ERROR"), std::string::npos) << Profile.Label << ":\n" << Output;
		if (Status != 0)
		{
			// Which names: each alone.
			for (const FGenerated& Generated : Accepted)
			{
				const std::string One = Scratch.Write(std::string("one.") + Profile.Extension,
				                                      MakeShader(Profile, std::vector<FGenerated>{Generated}));
				const auto [OneStatus, OneOutput] = RunValidator(std::string(Profile.Arguments) + " " + One);
				EXPECT_EQ(OneStatus, 0) << Profile.Label << ", accepted name " << Generated.Name << ":\n" << OneOutput;
			}
		}
	}
}

// The largest descriptor set and binding the generator writes compile; one
// more is refused.
TEST(ShaderCompile, VulkanSetAndBindingLimitsCompile)
{
	FShaderOptions Options;
	Options.Language = EShaderLanguage::VulkanGlsl;
	Options.bUniformMatrix = true;
	Options.VulkanSet = MaxVulkanSet;
	Options.VulkanBinding = MaxVulkanBinding;
	const FColorSpaceTransform Transform{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1)};
	const FShaderSource Source = GenerateShaderSource(Transform, Options);
	ASSERT_TRUE(Source.IsValid()) << Source.Error;
	const FProfile& Vulkan =
	    *std::find_if(std::begin(Profiles), std::end(Profiles),
	                  [](const FProfile& Profile) { return Profile.Language == EShaderLanguage::VulkanGlsl; });
	VeskTest::FScratchFolder Scratch;
	const std::string Path = Scratch.Write("limits.frag", MakeShader(Vulkan, {{Options.FunctionName, Source}}));
	const auto [Status, Output] = RunValidator(std::string(Vulkan.Arguments) + " " + Path);
	EXPECT_EQ(Status, 0) << Output;
	for (const auto& [Set, Binding] : {std::pair{MaxVulkanSet + 1, 0u}, std::pair{0u, MaxVulkanBinding + 1},
	                                   std::pair{0x80000000u, 0u}, std::pair{0u, 0xffffffffu}})
	{
		Options.VulkanSet = Set;
		Options.VulkanBinding = Binding;
		const FShaderSource Refused = GenerateShaderSource(Transform, Options);
		EXPECT_FALSE(Refused.IsValid()) << Set << ", " << Binding;
		EXPECT_TRUE(Refused.Text.empty());
		EXPECT_NE(Refused.Error.find(Set != 0 ? "descriptor set" : "binding"), std::string::npos) << Refused.Error;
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
