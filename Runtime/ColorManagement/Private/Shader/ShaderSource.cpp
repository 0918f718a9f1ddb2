// Shader source generation: the helpers of the chain's curves, the matrix
// and the function that runs decode, matrix and encode in the CPU's order.
#include "ShaderSource.h"

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Conversion/ConversionSteps.h"
#include "Shader/ShaderCurves.h"
#include "Shader/ShaderDialect.h"
#include "Shader/ShaderReservedNames.h"
#include "Shader/ShaderStages.h"
#include "Shader/ShaderWriter.h"

namespace Vesk::Color
{

namespace
{

using Private::Decimal;
using Private::FDialect;
using Private::FloatLiteral;
using Private::FShaderConstant;
using Private::FShaderCurve;
using Private::FWriter;
using Private::IsHlsl;
using Private::LanguageName;
using Private::Operand;

// The message in ValidateName spells this number out, so the two must change together.
constexpr std::size_t MaxFunctionName = 64;
constexpr std::string_view HelperPrefix = "VeskColor_";

// Returns the reason Name is refused, or an empty string when it is accepted. The tests run in
// order and the first that fails supplies the message.
std::string ValidateName(std::string_view Name)
{
	if (Name.empty())
	{
		return "the function name is empty";
	}
	if (Name.size() > MaxFunctionName)
	{
		return "the function name is longer than 64 characters";
	}
	for (char Character : Name)
	{
		// Compared by range because std::isalpha depends on the locale and is undefined for
		// negative char values.
		const bool bLetter = (Character >= 'a' && Character <= 'z') || (Character >= 'A' && Character <= 'Z');
		if (!bLetter && !(Character >= '0' && Character <= '9') && Character != '_')
		{
			return "the function name holds a character other than A-Z, a-z, 0-9 and _";
		}
	}
	// Reading Name[0] relies on the empty name having been refused above.
	if (Name[0] >= '0' && Name[0] <= '9')
	{
		return "the function name starts with a digit";
	}
	if (Name.find("__") != std::string_view::npos)
	{
		return "the function name holds \"__\", reserved in GLSL and HLSL";
	}
	if (Name.starts_with("gl_") || Name.starts_with(HelperPrefix))
	{
		return "the function name starts with a reserved prefix (gl_ or VeskColor_)";
	}
	// GLSL reserves every macro name that starts with GL_ (its extensions'
	// macros among them).
	if (Name.starts_with("GL_"))
	{
		return "the function name starts with GL_, reserved for macros in GLSL";
	}
	if (Name == "main")
	{
		return "the function name is main, the shader's entry point";
	}
	if (const char* Kind = Private::ReservedNameKind(Name))
	{
		// The phrase brings its own article, so "a built-in function" gives "the function name is
		// a built-in function of a shading language".
		return "the function name is " + std::string(Kind) + " of a shading language";
	}
	return {};
}

// The list of encodings ends at Max, which is itself refused. Comparing as unsigned lets one test
// cover both ends of the range.
bool IsCurveEncoding(EEncoding Encoding)
{
	return static_cast<unsigned>(Encoding) < static_cast<unsigned>(EEncoding::Max);
}

// What the public overloads boil their arguments down to before Generate turns it into text.
struct FChain
{
	EEncoding DecodeWith = EEncoding::Linear;
	// Not owned; it must stay valid until Generate returns. Null means there is no matrix stage,
	// and alpha is then copied.
	const Math::TMatrix<double>* Matrix = nullptr;
	EEncoding EncodeWith = EEncoding::Linear;
	Private::FConversionSteps Steps;  // identity unless the chain is a conversion with stages
};

// Checks the options first and returns with only Error set if one is bad. Then it writes a
// descriptive comment, the declarations, the helper functions, and last the function itself, which
// calls the helpers in the order decode, decode-side steps, matrix, encode-side steps, encode,
// final clamp. A stage that is not needed leaves no code behind.
FShaderSource Generate(const FChain& Chain, const FShaderOptions& Options)
{
	FShaderSource Result;
	if (static_cast<unsigned>(Options.Language) >= static_cast<unsigned>(EShaderLanguage::Max))
	{
		Result.Error = "invalid shader language " + Decimal(static_cast<unsigned>(Options.Language));
		return Result;
	}
	for (EEncoding Encoding : {Chain.DecodeWith, Chain.EncodeWith})
	{
		if (!IsCurveEncoding(Encoding))
		{
			Result.Error = "invalid encoding " + Decimal(static_cast<unsigned>(Encoding));
			return Result;
		}
	}
	// An empty Error is what marks success, so the validator's result can be stored directly.
	Result.Error = ValidateName(Options.FunctionName);
	if (!Result.Error.empty())
	{
		return Result;
	}
	// Set and binding appear only in the Vulkan text, so the other languages ignore them. When
	// both are too large, the set is reported.
	if (Options.Language == EShaderLanguage::VulkanGlsl &&
	    (Options.VulkanSet > MaxVulkanSet || Options.VulkanBinding > MaxVulkanBinding))
	{
		Result.Error =
		    Options.VulkanSet > MaxVulkanSet
		        ? "the Vulkan descriptor set " + Decimal(Options.VulkanSet) + " is above " + Decimal(MaxVulkanSet)
		        : "the Vulkan binding " + Decimal(Options.VulkanBinding) + " is above " + Decimal(MaxVulkanBinding);
		return Result;
	}

	// The prefix contains the function name: "Foo" gives "VeskColor_Foo_". Functions with
	// different names therefore get different prefixes.
	FWriter Writer{FDialect(Options.Language), std::string(HelperPrefix) + Options.FunctionName + "_", {}};
	const FDialect& Dialect = Writer.Dialect;
	const FShaderCurve Decode = Private::GetShaderCurve(Chain.DecodeWith, ECurveDirection::Decode);
	const FShaderCurve Encode = Private::GetShaderCurve(Chain.EncodeWith, ECurveDirection::Encode);

	// What the function does, for the reader of the shader.
	std::string& Text = Writer.Text;
	Text += "// " + Options.FunctionName + ": ";
	std::string Steps;
	// A null Name means this end has no curve. The same test decides below whether its helper is
	// written and called.
	if (Decode.Name)
	{
		Steps += std::string(Decode.Name) + " on R, G, B";
	}
	// Puts "; " before a step only when another precedes it, so a chain without a decode curve
	// does not start with a separator.
	auto AddStep = [&](const std::string& What) { Steps += (Steps.empty() ? "" : "; ") + What; };
	const Private::FConversionSteps& Linear = Chain.Steps;
	// A factor of exactly 1 changes nothing, so the description leaves it out.
	if (Linear.DecodeNits != 1.0f)
	{
		AddStep("divided by " + FloatLiteral(Linear.DecodeNits, Dialect) + " nits");
	}
	if (Linear.DecodeScale != 1.0f)
	{
		AddStep("multiplied by " + FloatLiteral(Linear.DecodeScale, Dialect));
	}
	if (Chain.Matrix)
	{
		AddStep("the matrix, row vector (R, G, B, A) times M");
	}
	if (Linear.EncodeScale != 1.0f)
	{
		AddStep("divided by " + FloatLiteral(Linear.EncodeScale, Dialect));
	}
	if (Linear.EncodeNits != 1.0f)
	{
		AddStep("multiplied by " + FloatLiteral(Linear.EncodeNits, Dialect) + " nits");
	}
	if (Linear.Clamp == EClampPolicy::Negative)
	{
		AddStep("negative values to 0");
	}
	if (Linear.Clamp == EClampPolicy::Range)
	{
		AddStep("clamped to the encode's domain");
	}
	if (Encode.Name)
	{
		AddStep(std::string(Encode.Name) + " on R, G, B");
	}
	if (Linear.HasEncodedClamp())
	{
		AddStep("clamped to [0, 1]");
	}
	Text += (Steps.empty() ? std::string("the identity") : Steps) +
	        (Chain.Matrix ? "; alpha through the matrix, untouched by the curves.\n" : "; alpha copied.\n");
	Text += std::string("// ") + LanguageName(Options.Language) +
	        ". Generated by Vesk ColorManagement from the constants of its CPU curves.\n\n";

	// `precise` exists from GLSL 4.00 and GLSL ES 3.20; the same text serves
	// both languages (__VERSION__ is 330 on desktop 3.30, above ES's 320, so
	// GL_ES tells which numbering it is).
	if (Options.Language == EShaderLanguage::Glsl || Options.Language == EShaderLanguage::GlslEs)
	{
		// The outer #ifndef lets several generated texts share one shader without redefining the
		// macro. In the #if, && binds tighter than ||, so each version test belongs to its own
		// numbering.
		Text += "#ifndef VESKCOLOR_PRECISE\n"
		        "#if defined(GL_ES) && __VERSION__ >= 320 || !defined(GL_ES) && __VERSION__ >= 400\n"
		        "#define VESKCOLOR_PRECISE precise\n#else\n"
		        "#define VESKCOLOR_PRECISE\n#endif\n#endif\n\n";
	}

	const bool bUniform = Chain.Matrix && Options.bUniformMatrix;
	if (bUniform)
	{
		Result.UniformName = Writer.Helper("Matrix");
		for (int Row = 0; Row < 4; ++Row)
		{
			for (int Column = 0; Column < 4; ++Column)
			{
				// Stored column by column to match the column_major declarations below: M[0][3]
				// lands at index 12 and M[3][0] at index 3. Changing one side alone would
				// transpose the matrix.
				Result.UniformValues[4 * Column + Row] = static_cast<float>(Chain.Matrix->M[Row][Column]);
			}
		}
		switch (Options.Language)
		{
		case EShaderLanguage::VulkanGlsl:
			// column_major is spelled out, here and in the HLSL buffer, so that a different
			// default set elsewhere in the shader cannot transpose the matrix.
			Text += "layout(std140, set = " + Decimal(Options.VulkanSet) +
			        ", binding = " + Decimal(Options.VulkanBinding) + ") uniform " + Result.UniformName +
			        "_Block\n{\n\tlayout(column_major) mat4 " + Result.UniformName + ";\n};\n\n";
			break;
		case EShaderLanguage::Hlsl:
			Text += "cbuffer " + Result.UniformName + "_Buffer\n{\n\tcolumn_major float4x4 " + Result.UniformName +
			        ";\n};\n\n";
			break;
		case EShaderLanguage::Glsl:
		case EShaderLanguage::GlslEs: Text += "uniform " + Dialect.Matrix + " " + Result.UniformName + ";\n\n"; break;
		case EShaderLanguage::Max: break;  // refused above
		}
	}

	// Searches the curves' template text for a placeholder, so that support code is written only
	// when a curve needs it. A missing curve has a null Body, which must be tested before a
	// string_view is made from it.
	auto Uses = [&](std::string_view What)
	{
		return (Decode.Body && std::string_view(Decode.Body).find(What) != std::string_view::npos) ||
		       (Encode.Body && std::string_view(Encode.Body).find(What) != std::string_view::npos);
	};
	// Special values and the logarithm helper come before the curves because GLSL and HLSL need a
	// declaration ahead of its use.
	Writer.WriteSpecialValues(Uses("$NaN"), Uses("$NegInf"));
	if (Uses("$Log10("))
	{
		Writer.WriteLog10();
	}
	if (Decode.Name)
	{
		Writer.WriteFunction(Decode.Name, Decode.Constants, Decode.Body);
	}
	// When both ends use a curve of the same name, one definition serves both; a second would be a
	// redefinition error. The string_view compares the text, not the pointers.
	if (Encode.Name && !(Decode.Name && std::string_view(Decode.Name) == Encode.Name))
	{
		Writer.WriteFunction(Encode.Name, Encode.Constants, Encode.Body);
	}
	// Kept in named strings so that the c_str() pointers passed below stay valid.
	const std::string AfterDecode = Private::AfterDecodeBody(Linear);
	const std::string BeforeEncode = Private::BeforeEncodeBody(Linear);
	const FShaderConstant StepConstants[] = {{"DecodeNits", Linear.DecodeNits},   {"DecodeScale", Linear.DecodeScale},
	                                         {"EncodeScale", Linear.EncodeScale}, {"EncodeNits", Linear.EncodeNits},
	                                         {"LinearMin", Linear.LinearMin},     {"LinearMax", Linear.LinearMax}};
	if (Linear.HasDecodeSide())
	{
		Writer.WriteFunction("AfterDecode", StepConstants, AfterDecode.c_str());
	}
	if (Linear.HasEncodeSide())
	{
		Writer.WriteFunction("BeforeEncode", StepConstants, BeforeEncode.c_str());
	}
	if (Linear.HasEncodedClamp())
	{
		Writer.WriteFunction("ClampEncoded", {}, Private::EncodedClampBody);
	}

	const std::string Step = Dialect.Precise + Dialect.Vector + " ";
	Text += Dialect.Vector + " " + Options.FunctionName + "(" + Dialect.Vector + " Color)\n{\n";
	// Name of the variable holding the latest result. Each stage reads it and then replaces it
	// with its own, so a skipped stage needs no special handling.
	std::string Current = "Color";
	// Emits one stage that calls a helper on r, g and b separately and passes alpha through. After
	// a decode curve, "AfterDecode" declares Scaled from Decoded.r, Decoded.g and Decoded.b, with
	// Decoded.a unchanged. Variable must differ between stages, since they all share one scope.
	auto ChannelStage = [&](std::string_view HelperName, const char* Variable)
	{
		const std::string Call = Writer.Helper(HelperName);
		Text += "\t" + Step + Variable + " = " + Dialect.Construct + "(\n\t    " + Call + "(" + Current +
		        ".r),\n\t    " + Call + "(" + Current + ".g),\n\t    " + Call + "(" + Current + ".b),\n\t    " +
		        Current + ".a);\n";
		Current = Variable;
	};
	if (Decode.Name)
	{
		ChannelStage(Decode.Name, "Decoded");
	}
	if (Linear.HasDecodeSide())
	{
		ChannelStage("AfterDecode", "Scaled");
	}
	if (Chain.Matrix)
	{
		// out[j] = ((R * M[0][j] + G * M[1][j]) + B * M[2][j]) + A * M[3][j],
		// all sixteen products, zeros included, as the CPU sums them.
		static constexpr const char* Channel[4] = {"r", "g", "b", "a"};
		if (bUniform)
		{
			Text += "\t" + Dialect.Matrix + " M = " + Result.UniformName + ";\n";
		}
		Text += "\t" + Step + "Transformed = " + Dialect.Construct + "(\n";
		// The colour is a row vector, so each output channel sums down one column of M.
		for (int Column = 0; Column < 4; ++Column)
		{
			std::string Terms[4];
			for (int Row = 0; Row < 4; ++Row)
			{
				std::string Element;
				if (bUniform)
				{
					// GLSL indexes a matrix [column][row], HLSL [row][column].
					const unsigned First = IsHlsl(Options.Language) ? unsigned(Row) : unsigned(Column);
					// For Row 0 and Column 3, HLSL reads M[0][3] and GLSL reads M[3][0], which are
					// the same element.
					const unsigned Second = IsHlsl(Options.Language) ? unsigned(Column) : unsigned(Row);
					Element = "M[" + Decimal(First) + "][" + Decimal(Second) + "]";
				}
				else
				{
					// Narrowed to float just as UniformValues is, so the literal and uniform forms
					// start from the same numbers.
					Element = Operand(static_cast<float>(Chain.Matrix->M[Row][Column]), Dialect);
				}
				Terms[Row] = Current + "." + Channel[Row] + " * " + Element;
			}
			// The parentheses fix the order of the additions, because floating-point sums depend
			// on it.
			Text += "\t    ((" + Terms[0] + " + " + Terms[1] + ") + " + Terms[2] + ") + " + Terms[3] +
			        (Column == 3 ? ");\n" : ",\n");
		}
		Current = "Transformed";
	}
	if (Linear.HasEncodeSide())
	{
		ChannelStage("BeforeEncode", "Prepared");
	}
	if (Encode.Name)
	{
		ChannelStage(Encode.Name, "Encoded");
	}
	if (Linear.HasEncodedClamp())
	{
		ChannelStage("ClampEncoded", "Clamped");
	}
	// With no stage at all Current is still "Color", and the function returns its input.
	Text += "\treturn " + Current + ";\n}\n";
	// Text refers to the writer's own string, so the writer must not be used after this move.
	Result.Text = std::move(Text);
	return Result;
}

}  // namespace

FShaderSource GenerateShaderSource(const FColorSpaceTransform& Transform, EEncoding DecodeWith, EEncoding EncodeWith,
                                   const FShaderOptions& Options)
{
	return Generate({DecodeWith, &Transform.GetMatrix(), EncodeWith, {}}, Options);
}

FShaderSource GenerateShaderSource(const FColorConversion& Conversion, const FShaderOptions& Options)
{
	// Checked before MakeConversionSteps is given the conversion, and ahead of the checks in
	// Generate, so a bad clamp policy is the error reported first.
	if (static_cast<unsigned>(Conversion.GetStages().Clamp) >= static_cast<unsigned>(EClampPolicy::Max))
	{
		FShaderSource Result;
		Result.Error = "invalid clamp policy " + Decimal(static_cast<unsigned>(Conversion.GetStages().Clamp));
		return Result;
	}
	return Generate({Conversion.GetDecodeEncoding(),
	                 Conversion.HasTransform() ? &Conversion.GetTransform().GetMatrix() : nullptr,
	                 Conversion.GetEncodeEncoding(), Private::MakeConversionSteps(Conversion)},
	                Options);
}

FShaderSource GenerateShaderSource(const FColorSpace& Source, const FColorSpace& Target,
                                   EChromaticAdaptationMethod Method, EEncoding DecodeWith, EEncoding EncodeWith,
                                   const FShaderOptions& Options)
{
	// A named local because the chain keeps only a pointer to its matrix, which must outlive the
	// call to Generate.
	const FColorSpaceTransform Transform(Source, Target, Method);
	return Generate({DecodeWith, &Transform.GetMatrix(), EncodeWith, {}}, Options);
}

FShaderSource GenerateShaderSource(const FColorSpaceTransform& Transform, const FShaderOptions& Options)
{
	return Generate({EEncoding::Linear, &Transform.GetMatrix(), EEncoding::Linear, {}}, Options);
}

// Generates a single curve by giving the other end of the chain Linear and no matrix.
FShaderSource GenerateShaderSource(EEncoding Encoding, ECurveDirection Direction, const FShaderOptions& Options)
{
	if (!IsCurveEncoding(Encoding))
	{
		FShaderSource Result;
		Result.Error = "invalid encoding " + Decimal(static_cast<unsigned>(Encoding));
		return Result;
	}
	// Both directions are tested explicitly, so an out-of-range value reaches the error at the end
	// instead of passing for a decode.
	if (Direction == ECurveDirection::Encode)
	{
		return Generate({EEncoding::Linear, nullptr, Encoding, {}}, Options);
	}
	if (Direction == ECurveDirection::Decode)
	{
		return Generate({Encoding, nullptr, EEncoding::Linear, {}}, Options);
	}
	FShaderSource Result;
	Result.Error = "invalid curve direction " + Decimal(static_cast<unsigned>(Direction));
	return Result;
}

}  // namespace Vesk::Color
