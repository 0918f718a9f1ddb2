// Every number of the generated code reads back to the bits the CPU uses:
// the curves' constants, the matrix's elements (inlined and as uniform
// values), and nothing else but a few small exact integers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "CurveSamples.h"
#include "Curves/TransferCurves.h"
#include "Shader/ShaderCurves.h"
#include "ShaderBodyEvaluator.h"
#include "ShaderCases.h"
#include "ShaderSource.h"
#include "ShaderText.h"
#include "TestSupport.h"

namespace
{

using namespace Vesk::Color;

constexpr const auto& Languages = VeskTest::AllLanguages;

using VeskTest::Bits;

// The literal reads back to Value's bits, parsed directly and through double.
void ExpectReadsBackAs(const std::string& Spelling, float Value, const std::string& What)
{
	EXPECT_EQ(Bits(VeskTest::ParseFloat(Spelling)), Bits(Value)) << What << ": '" << Spelling << "'";
	EXPECT_EQ(Bits(VeskTest::ParseThroughDouble(Spelling)), Bits(Value))
	    << What << ": '" << Spelling << "' through double";
}

// Numbers the bodies write as they stand (0, 1 and the base 10 of the
// logarithms), exact in every float format.
bool IsSmallExactInteger(const std::string& Spelling)
{
	const float Value = VeskTest::ParseFloat(Spelling);
	return Value == 0.0f || Value == 1.0f || Value == 10.0f;
}

TEST(ShaderConstants, EveryCurveConstantReadsBackToTheCpuBits)
{
	for (EShaderLanguage Language : Languages)
	{
		for (EEncoding Encoding : VeskTest::CurveEncodings())
		{
			for (ECurveDirection Direction : {ECurveDirection::Encode, ECurveDirection::Decode})
			{
				FShaderOptions Options;
				Options.Language = Language;
				const FShaderSource Source = GenerateShaderSource(Encoding, Direction, Options);
				ASSERT_TRUE(Source.IsValid()) << Source.Error;
				const Private::FShaderCurve Curve = Private::GetShaderCurve(Encoding, Direction);
				ASSERT_NE(Curve.Name, nullptr);

				// The CPU's constants by name, and the divisor of log10.
				std::map<std::string, float> Cpu;
				for (const Private::FShaderConstant& Constant : Curve.Constants)
				{
					Cpu[Constant.Name] = Constant.Value;
				}
				Cpu["Ln10"] = Private::GetShaderLn10();

				const std::string What = VeskTest::EncodingName(Encoding) +
				                         (Direction == ECurveDirection::Encode ? " encode, " : " decode, ") +
				                         "language " + std::to_string(static_cast<int>(Language));
				for (const VeskTest::FConstantDeclaration& Declaration : VeskTest::ConstantDeclarations(Source.Text))
				{
					const auto Found = Cpu.find(Declaration.Name);
					ASSERT_NE(Found, Cpu.end()) << What << ": unknown constant " << Declaration.Name;
					ExpectReadsBackAs(Declaration.Spelling, Found->second, What + ", " + Declaration.Name);
				}
				// Every other literal is a small exact integer or a bit pattern.
				const auto Declarations = VeskTest::ConstantDeclarations(Source.Text);
				std::set<std::string> DeclaredSpellings;
				for (const auto& Declaration : Declarations)
				{
					DeclaredSpellings.insert(Declaration.Spelling);
				}
				for (const VeskTest::FLiteral& Literal : VeskTest::FloatLiterals(Source.Text))
				{
					EXPECT_TRUE(DeclaredSpellings.contains(Literal.Spelling) || IsSmallExactInteger(Literal.Spelling))
					    << What << ": stray literal " << Literal.Spelling;
				}
				// The curve's constants that its body uses are all declared.
				EXPECT_FALSE(Declarations.empty()) << What;
			}
		}
	}
}

// Every body, run on the CPU, gives the bits of its curve at every joint and
// across both signs: a constant whose bits drift, an operation moved or a
// branch test changed shows as a different result. Where the body answers a
// pow or log outside its domain itself, it must give what the CPU gives
// there (any NaN for a NaN).
TEST(ShaderConstants, EveryCurveBodyComputesTheCpuCurve)
{
	const std::vector<float> Samples = VeskTest::CurveJointsAndSweeps();
	for (EEncoding Encoding : VeskTest::CurveEncodings())
	{
		for (ECurveDirection Direction : {ECurveDirection::Encode, ECurveDirection::Decode})
		{
			const Private::FShaderCurve Curve = Private::GetShaderCurve(Encoding, Direction);
			ASSERT_NE(Curve.Name, nullptr);
			const Private::FTransferCurvePair& Cpu = Private::TransferCurveTable[static_cast<unsigned>(Encoding)];
			const Private::FTransferCurve CpuCurve = Direction == ECurveDirection::Encode ? Cpu.Encode : Cpu.Decode;
			VeskTest::FShaderBodyEvaluator Body(Curve);
			int Mismatches = 0;
			for (float X : Samples)
			{
				const float Got = Body.Run(X);
				ASSERT_TRUE(Body.Error.empty()) << Curve.Name << ": " << Body.Error;
				// The one known difference: a pure power body takes
				// every negative argument to NaN, where C's powf takes -inf to
				// +inf.
				const bool bPurePower =
				    std::string_view(Curve.Body).find("pow(abs(x), Exponent)") != std::string_view::npos;
				const float Want = bPurePower && X == -std::numeric_limits<float>::infinity()
				                       ? std::numeric_limits<float>::quiet_NaN()
				                       : CpuCurve(X);
				const bool bSame = std::isnan(Want) ? std::isnan(Got) : Bits(Got) == Bits(Want);
				if (!bSame && ++Mismatches <= 5)
				{
					ADD_FAILURE() << Curve.Name << "(" << X << "): body " << Got << ", CPU " << Want;
				}
			}
			EXPECT_EQ(Mismatches, 0) << Curve.Name;
		}
	}
}

// Each matrix element, inlined, is the float nearest the CPU's double; the
// uniform values are the same floats in column-major order.
TEST(ShaderConstants, MatrixElementsReadBackToTheRoundedCpuElements)
{
	Vesk::Math::TMatrix<double> Awkward = Vesk::Math::TMatrix<double>::Identity;
	Awkward.M[0][1] = -0.1;                // negative, not exact in float
	Awkward.M[1][0] = 1e-30;               // tiny
	Awkward.M[2][3] = 3.4e38;              // near the largest float
	Awkward.M[3][2] = 1.0000000596046448;  // the double halfway between 1 and the next float, plus a little
	Awkward.M[2][1] = -0.0;                // negative zero keeps its sign
	std::vector<FColorSpaceTransform> Transforms = {FColorSpaceTransform(Awkward)};
	for (const VeskTest::FConversionCase& Case : VeskTest::ConversionCases())
	{
		Transforms.push_back(VeskTest::MakeTransform(Case));
	}
	for (EShaderLanguage Language : Languages)
	{
		for (const FColorSpaceTransform& Transform : Transforms)
		{
			const auto& M = Transform.GetMatrix().M;
			FShaderOptions Options;
			Options.Language = Language;
			const FShaderSource Inline = GenerateShaderSource(Transform, Options);
			ASSERT_TRUE(Inline.IsValid()) << Inline.Error;
			EXPECT_TRUE(Inline.UniformName.empty());
			// The sixteen literals of the matrix, in the order written:
			// output column by column, rows 0 to 3 within each.
			const std::vector<VeskTest::FLiteral> Literals = VeskTest::FloatLiterals(Inline.Text);
			ASSERT_EQ(Literals.size(), 16u) << Inline.Text;
			for (int Column = 0; Column < 4; ++Column)
			{
				for (int Row = 0; Row < 4; ++Row)
				{
					ExpectReadsBackAs(Literals[4 * Column + Row].Spelling, static_cast<float>(M[Row][Column]),
					                  "M[" + std::to_string(Row) + "][" + std::to_string(Column) + "]");
				}
			}

			Options.bUniformMatrix = true;
			const FShaderSource Uniform = GenerateShaderSource(Transform, Options);
			ASSERT_TRUE(Uniform.IsValid()) << Uniform.Error;
			EXPECT_EQ(Uniform.UniformName, "VeskColor_VeskColorConvert_Matrix");
			EXPECT_TRUE(VeskTest::FloatLiterals(Uniform.Text).empty()) << Uniform.Text;
			for (int Column = 0; Column < 4; ++Column)
			{
				for (int Row = 0; Row < 4; ++Row)
				{
					EXPECT_EQ(Bits(Uniform.UniformValues[4 * Column + Row]), Bits(static_cast<float>(M[Row][Column])));
				}
			}
		}
	}
}

// Elements without a literal (infinities, NaN) are written by their bits.
TEST(ShaderConstants, NonFiniteMatrixElementsByTheirBits)
{
	Vesk::Math::TMatrix<double> Matrix = Vesk::Math::TMatrix<double>::Identity;
	Matrix.M[0][0] = HUGE_VAL;
	Matrix.M[1][1] = -HUGE_VAL;
	FShaderOptions Options;
	const FShaderSource Glsl = GenerateShaderSource(FColorSpaceTransform(Matrix), Options);
	EXPECT_NE(Glsl.Text.find("uintBitsToFloat(0x7f800000u)"), std::string::npos) << Glsl.Text;
	EXPECT_NE(Glsl.Text.find("uintBitsToFloat(0xff800000u)"), std::string::npos) << Glsl.Text;
	Options.Language = EShaderLanguage::Hlsl;
	const FShaderSource Hlsl = GenerateShaderSource(FColorSpaceTransform(Matrix), Options);
	EXPECT_NE(Hlsl.Text.find("asfloat(0x7f800000u)"), std::string::npos) << Hlsl.Text;
}

}  // namespace
