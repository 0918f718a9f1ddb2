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

namespace Vesk::Color
{

namespace
{

using Private::FShaderConstant;
using Private::FShaderCurve;

constexpr std::size_t MaxFunctionName = 64;
constexpr std::string_view HelperPrefix = "VeskColor_";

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
			Precise = "precise ";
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
		const bool bLetter = (Character >= 'a' && Character <= 'z') || (Character >= 'A' && Character <= 'Z');
		if (!bLetter && !(Character >= '0' && Character <= '9') && Character != '_')
		{
			return "the function name holds a character other than A-Z, a-z, 0-9 and _";
		}
	}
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
	return {};
}

bool IsCurveEncoding(EEncoding Encoding)
{
	return static_cast<unsigned>(Encoding) < static_cast<unsigned>(EEncoding::Max);
}

// Replaces every Pattern in Text by Replacement.
void ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement)
{
	for (std::size_t At = Text.find(Pattern); At != std::string::npos; At = Text.find(Pattern, At + Replacement.size()))
	{
		Text.replace(At, Pattern.size(), Replacement);
	}
}

// HLSL: the f suffix on the body's small literals (0.0, 1.0, 10.0).
void SuffixLiterals(std::string& Text)
{
	auto IsDigit = [](char Character) { return Character >= '0' && Character <= '9'; };
	auto IsWordCharacter = [&](char Character)
	{ return IsDigit(Character) || Character == '_' || std::isalpha(static_cast<unsigned char>(Character)); };
	std::string Out;
	Out.reserve(Text.size() + 16);
	std::size_t I = 0;
	while (I < Text.size())
	{
		if (!IsDigit(Text[I]) || (I > 0 && IsWordCharacter(Text[I - 1])))
		{
			Out += Text[I++];
			continue;
		}
		const std::size_t Start = I;
		while (I < Text.size() && (IsDigit(Text[I]) || Text[I] == '.'))
		{
			++I;
		}
		const std::string_view Number(Text.data() + Start, I - Start);
		Out += Number;
		if (Number.find('.') != std::string_view::npos)
		{
			Out += 'f';
		}
	}
	Text = std::move(Out);
}

// Whether Word appears in Text as a whole identifier.
bool UsesWord(std::string_view Text, std::string_view Word)
{
	auto IsWordCharacter = [](char Character)
	{ return Character == '_' || std::isalnum(static_cast<unsigned char>(Character)); };
	for (std::size_t At = Text.find(Word); At != std::string_view::npos; At = Text.find(Word, At + 1))
	{
		const bool bStartsWord = At == 0 || !IsWordCharacter(Text[At - 1]);
		const std::size_t End = At + Word.size();
		const bool bEndsWord = End == Text.size() || !IsWordCharacter(Text[End]);
		if (bStartsWord && bEndsWord)
		{
			return true;
		}
	}
	return false;
}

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

const char* LanguageName(EShaderLanguage Language)
{
	switch (Language)
	{
	case EShaderLanguage::Glsl: return "GLSL 4.00 and later";
	case EShaderLanguage::GlslEs: return "GLSL ES 3.00 and later";
	case EShaderLanguage::VulkanGlsl: return "Vulkan GLSL 4.50 and later";
	case EShaderLanguage::Hlsl: return "HLSL, Shader Model 5.0 and later";
	case EShaderLanguage::Max: break;  // no language: Generate refuses it first
	}
	return "";
}

struct FChain
{
	EEncoding DecodeWith = EEncoding::Linear;
	const Math::TMatrix<double>* Matrix = nullptr;
	EEncoding EncodeWith = EEncoding::Linear;
	Private::FConversionSteps Steps;  // identity unless the chain is a conversion with stages
};

// The body of the helper that runs the steps between the decode and the
// matrix on one channel, in the CPU's order: / DecodeNits, then * DecodeScale.
std::string AfterDecodeBody(const Private::FConversionSteps& Steps)
{
	std::string Body;
	std::string Current = "x";
	if (Steps.DecodeNits != 1.0f)
	{
		Body += "$P n = " + Current + " / DecodeNits;\n";
		Current = "n";
	}
	if (Steps.DecodeScale != 1.0f)
	{
		Body += "$P s = " + Current + " * DecodeScale;\n";
		Current = "s";
	}
	return Body + "return " + Current + ";\n";
}

// The steps between the matrix and the encode: / EncodeScale, * EncodeNits, then
// the clamp of the linear value. The comparisons are written as the CPU's,
// so that a value passes a bound exactly where it does there.
std::string BeforeEncodeBody(const Private::FConversionSteps& Steps)
{
	std::string Body;
	std::string Current = "x";
	if (Steps.EncodeScale != 1.0f)
	{
		Body += "$P u = " + Current + " / EncodeScale;\n";
		Current = "u";
	}
	if (Steps.EncodeNits != 1.0f)
	{
		Body += "$P n = " + Current + " * EncodeNits;\n";
		Current = "n";
	}
	switch (Steps.Clamp)
	{
	case EClampPolicy::None: break;
	case EClampPolicy::Negative: return Body + "return " + Current + " < 0.0 ? 0.0 : " + Current + ";\n";
	case EClampPolicy::Range:
		return Body + "return " + Current + " < LinearMin ? LinearMin : (" + Current +
		       " > LinearMax ? LinearMax : " + Current + ");\n";
	case EClampPolicy::Max: break;
	}
	return Body + "return " + Current + ";\n";
}

constexpr const char* EncodedClampBody = "return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);\n";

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
	Result.Error = ValidateName(Options.FunctionName);
	if (!Result.Error.empty())
	{
		return Result;
	}

	FWriter Writer{FDialect(Options.Language), std::string(HelperPrefix) + Options.FunctionName + "_", {}};
	const FDialect& Dialect = Writer.Dialect;
	const FShaderCurve Decode = Private::GetShaderCurve(Chain.DecodeWith, ECurveDirection::Decode);
	const FShaderCurve Encode = Private::GetShaderCurve(Chain.EncodeWith, ECurveDirection::Encode);

	// What the function does, for the reader of the shader.
	std::string& Text = Writer.Text;
	Text += "// " + Options.FunctionName + ": ";
	std::string Steps;
	if (Decode.Name)
	{
		Steps += std::string(Decode.Name) + " on R, G, B";
	}
	auto AddStep = [&](const std::string& What) { Steps += (Steps.empty() ? "" : "; ") + What; };
	const Private::FConversionSteps& Linear = Chain.Steps;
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

	if (Options.Language == EShaderLanguage::GlslEs)
	{
		Text += "#ifndef VESKCOLOR_PRECISE\n#if __VERSION__ >= 320\n#define VESKCOLOR_PRECISE precise\n#else\n"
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
				Result.UniformValues[4 * Column + Row] = static_cast<float>(Chain.Matrix->M[Row][Column]);
			}
		}
		switch (Options.Language)
		{
		case EShaderLanguage::VulkanGlsl:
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

	auto Uses = [&](std::string_view What)
	{
		return (Decode.Body && std::string_view(Decode.Body).find(What) != std::string_view::npos) ||
		       (Encode.Body && std::string_view(Encode.Body).find(What) != std::string_view::npos);
	};
	Writer.WriteSpecialValues(Uses("$NaN"), Uses("$NegInf"));
	if (Uses("$Log10("))
	{
		Writer.WriteLog10();
	}
	if (Decode.Name)
	{
		Writer.WriteFunction(Decode.Name, Decode.Constants, Decode.Body);
	}
	if (Encode.Name && !(Decode.Name && std::string_view(Decode.Name) == Encode.Name))
	{
		Writer.WriteFunction(Encode.Name, Encode.Constants, Encode.Body);
	}
	const std::string AfterDecode = AfterDecodeBody(Linear);
	const std::string BeforeEncode = BeforeEncodeBody(Linear);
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
		Writer.WriteFunction("ClampEncoded", {}, EncodedClampBody);
	}

	const std::string Step = Dialect.Precise + Dialect.Vector + " ";
	Text += Dialect.Vector + " " + Options.FunctionName + "(" + Dialect.Vector + " Color)\n{\n";
	std::string Current = "Color";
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
					const unsigned Second = IsHlsl(Options.Language) ? unsigned(Column) : unsigned(Row);
					Element = "M[" + Decimal(First) + "][" + Decimal(Second) + "]";
				}
				else
				{
					Element = Operand(static_cast<float>(Chain.Matrix->M[Row][Column]), Dialect);
				}
				Terms[Row] = Current + "." + Channel[Row] + " * " + Element;
			}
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
	Text += "\treturn " + Current + ";\n}\n";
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
	const FColorSpaceTransform Transform(Source, Target, Method);
	return Generate({DecodeWith, &Transform.GetMatrix(), EncodeWith, {}}, Options);
}

FShaderSource GenerateShaderSource(const FColorSpaceTransform& Transform, const FShaderOptions& Options)
{
	return Generate({EEncoding::Linear, &Transform.GetMatrix(), EEncoding::Linear, {}}, Options);
}

FShaderSource GenerateShaderSource(EEncoding Encoding, ECurveDirection Direction, const FShaderOptions& Options)
{
	if (!IsCurveEncoding(Encoding))
	{
		FShaderSource Result;
		Result.Error = "invalid encoding " + Decimal(static_cast<unsigned>(Encoding));
		return Result;
	}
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
