// convert, encode and decode: code values in and out, hex colors, the
// check on non-finite input, --scale, --nits and --clamp.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "ExpectedText.h"
#include "ToolRunner.h"
#include "TransferFunctions.h"

using namespace Vesk;
using namespace Vesk::Color;
using namespace VeskToolTest;

namespace
{

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// The code of Value at Bits, computed here: round half away from zero,
// clamp to the range.
long Code(float Value, int Bits)
{
	const double Top = static_cast<double>((1L << Bits) - 1);
	return static_cast<long>(std::clamp(std::round(static_cast<double>(Value) * Top), 0.0, Top));
}

}  // namespace

TEST(ToolValueForms, CodeValuesAndHexColorsInAndOut)
{
	// 8-bit sRGB codes: each is code / 255 before the decode.
	const FColorSpaceTransform ToAp1{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP1)};
	const FLinearColor Orange =
	    ToAp1.Apply(Decode(EEncoding::SRGB, FLinearColor(1.0f, static_cast<float>(128.0 / 255.0), 0.0f, 1.0f)));
	const std::vector<std::string> ToAcesCg = {"convert", "--from", "SRGB", "--decode", "SRGB", "--to", "AcesAP1"};
	auto Run = [&](std::vector<std::string> More, const std::string& Input = {})
	{
		std::vector<std::string> Arguments = ToAcesCg;
		Arguments.insert(Arguments.end(), More.begin(), More.end());
		return RunTool(Arguments, Input);
	};
	for (const FRunResult& Result :
	     {Run({"--in-bits", "8", "255", "128", "0"}), Run({"#FF8000"}), Run({"#ff8000ff"}),
	      Run({"--in-bits", "8", "254.5", "127.6", "-3"}), Run({"--in-bits", "8", "900", "128", "0"})})
	{
		ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
		EXPECT_EQ(Result.Out, ColorLine(Orange));
	}
	// On standard input a line of one hex color is a color; other lines
	// beginning with '#' stay comments.
	const FRunResult Stream = Run({}, "#FF8000\n# a comment\n#FF800080\n");
	ASSERT_EQ(Stream.ExitCode, 0) << Stream.Err;
	FLinearColor HalfAlpha = Orange;
	HalfAlpha.A = static_cast<float>(128.0 / 255.0);
	EXPECT_EQ(Stream.Out, ColorLine(Orange) + "# a comment\n" + ColorLine(HalfAlpha));

	// Codes out: 10-bit, and hex (alpha written only when it is not 255).
	const FRunResult TenBit = RunTool({"convert", "--to", "SRGB", "--from", "SRGB", "--encode", "SRGB", "--out-bits",
	                                   "10", "0.5", "0.2", "0.1", "0.5"});
	ASSERT_EQ(TenBit.ExitCode, 0) << TenBit.Err;
	const FColorSpaceTransform Same{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::SRGB)};
	const FLinearColor Through = Encode(EEncoding::SRGB, Same.Apply(FLinearColor(0.5f, 0.2f, 0.1f, 0.5f)));
	EXPECT_EQ(TenBit.Out, std::to_string(Code(Through.R, 10)) + ' ' + std::to_string(Code(Through.G, 10)) + ' ' +
	                          std::to_string(Code(Through.B, 10)) + " 512\n");
	const FRunResult Hex = RunTool({"convert", "--to", "SRGB", "--from", "SRGB", "--hex", "2", "-1", "0.5"});
	ASSERT_EQ(Hex.ExitCode, 0) << Hex.Err;
	EXPECT_EQ(Hex.Out, "#FF0080\n") << "clamped to 0 and 255; 0.5 rounds half up to 128";
	const FRunResult HexJson =
	    RunTool({"convert", "--to", "SRGB", "--from", "SRGB", "--hex", "--json", "1", "0", "0", "0"});
	ASSERT_EQ(HexJson.ExitCode, 0) << HexJson.Err;
	EXPECT_EQ(nlohmann::json::parse(HexJson.Out)["hex"], "#FF000000");
	const FRunResult CodeJson =
	    RunTool({"convert", "--to", "SRGB", "--from", "SRGB", "--out-bits", "16", "--json", "1", "0", "0"});
	ASSERT_EQ(CodeJson.ExitCode, 0) << CodeJson.Err;
	EXPECT_EQ(nlohmann::json::parse(CodeJson.Out)["a"].get<long>(), 65535);

	// Encode and decode take codes too.
	const FRunResult EncodeCodes = RunTool({"encode", "SRGB", "--out-bits", "8", "0.5", "1.5", "-1"});
	ASSERT_EQ(EncodeCodes.ExitCode, 0) << EncodeCodes.Err;
	EXPECT_EQ(EncodeCodes.Out, std::to_string(Code(Encode(EEncoding::SRGB, 0.5f), 8)) + "\n255\n0\n");
	const FRunResult DecodeCodes = RunTool({"decode", "SRGB", "--in-bits", "10", "1023", "512"});
	ASSERT_EQ(DecodeCodes.ExitCode, 0) << DecodeCodes.Err;
	EXPECT_EQ(DecodeCodes.Out, Fmt9(Decode(EEncoding::SRGB, 1.0f)) + "\n" +
	                               Fmt9(Decode(EEncoding::SRGB, static_cast<float>(512.0 / 1023.0))) + "\n");
}

TEST(ToolValueForms, NonFiniteInputIsAnErrorUnlessAllowed)
{
	struct FCase
	{
		std::vector<std::string> Arguments;
		std::string Input;
		int ExitCode;
		std::string Message;
	};
	const FCase Cases[] = {
	    {{"convert", "--to", "Rec2020", "inf", "0", "0"}, "", 2, "non-finite value 'inf' for R"},
	    {{"convert", "--to", "Rec2020", "0", "1e400", "0"}, "", 2, "non-finite value '1e400' for G"},
	    {{"convert", "--to", "Rec2020", "--", "0", "0", "-nan"}, "", 2, "non-finite value '-nan' for B"},
	    {{"convert", "--to", "Rec2020"}, "0 0 0\n1 1 1 infinity\n", 1, "line 2: non-finite value 'infinity' for A"},
	    {{"encode", "SRGB", "0", "1e39"}, "", 2, "non-finite value '1e39' for VALUE 2"},
	    {{"decode", "SRGB", "nan"}, "", 2, "non-finite value 'nan' for VALUE 1"},
	    {{"convert", "--to", "SRGB", "--in-bits", "9", "1", "1", "1"}, "", 2, "--in-bits 9 is not 8, 10, 12 or 16"},
	    {{"convert", "--to", "SRGB", "--hex", "--out-bits", "10", "1", "1", "1"}, "", 2, "--hex writes 8-bit codes"},
	    {{"convert", "--to", "SRGB", "--in-bits", "10", "#FF8000"}, "", 2, "has 8-bit codes, but --in-bits is 10"},
	    {{"convert", "--to", "SRGB", "#FF80"}, "", 2, "malformed hex color '#FF80' (#RRGGBB or #RRGGBBAA)"},
	    // A NaN result has no code value.
	    {{"convert", "--from", "Rec2020", "--to", "SRGB", "--encode", "Gamma22", "--out-bits", "8", "1", "0", "0"},
	     "",
	     1,
	     "has no 8-bit code"},
	};
	for (const FCase& Case : Cases)
	{
		const FRunResult Result = RunTool(Case.Arguments, Case.Input);
		EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Case.Message << ": " << Result.Err;
		EXPECT_TRUE(Contains(Result.Err, Case.Message)) << Result.Err;
		EXPECT_EQ(std::count(Result.Err.begin(), Result.Err.end(), '\n'), 1) << Result.Err;
	}
	// With --allow-nonfinite the value reaches the library, which spreads
	// the infinity through the matrix: inf × 0 is NaN, alpha included.
	const FRunResult Allowed =
	    RunTool({"convert", "--from", "SRGB", "--to", "Rec2020", "--allow-nonfinite", "inf", "0", "0"});
	ASSERT_EQ(Allowed.ExitCode, 0) << Allowed.Err;
	const FColorSpaceTransform Transform{FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::Rec2020)};
	EXPECT_EQ(Allowed.Out, ColorLine(Transform.Apply(FLinearColor(INFINITY, 0.0f, 0.0f, 1.0f))));
	EXPECT_TRUE(std::isnan(ToFloat(SplitWords(Allowed.Out)[3]))) << Allowed.Out;
	const FRunResult Help = RunTool({"convert", "--help"});
	EXPECT_TRUE(Contains(Help.Out, "--allow-nonfinite")) << Help.Out;
	EXPECT_TRUE(Contains(Help.Out, "alpha")) << Help.Out;
}

TEST(ToolValueForms, ScaleAndNitsSetTheLinearUnits)
{
	// --nits 100: linear 1.0 is 100 nits on the PQ side, in both directions.
	const FRunResult Encoded = RunTool({"encode", "ST2084", "--nits", "100", "1", "0.5"});
	ASSERT_EQ(Encoded.ExitCode, 0) << Encoded.Err;
	EXPECT_EQ(Encoded.Out, Fmt9(Encode(EEncoding::ST2084, 1.0f * 100.0f)) + "\n" +
	                           Fmt9(Encode(EEncoding::ST2084, 0.5f * 100.0f)) + "\n");
	const FRunResult Decoded = RunTool({"decode", "ST2084", "--nits", "100", "0.5"});
	ASSERT_EQ(Decoded.ExitCode, 0) << Decoded.Err;
	EXPECT_EQ(Decoded.Out, Fmt9(Decode(EEncoding::ST2084, 0.5f) / 100.0f) + "\n");

	// --scale F: linear times F after a decode, divided by F before an encode.
	const FRunResult ScaledDecode = RunTool({"decode", "SRGB", "--scale", "4", "0.5"});
	ASSERT_EQ(ScaledDecode.ExitCode, 0) << ScaledDecode.Err;
	EXPECT_EQ(ScaledDecode.Out, Fmt9(Decode(EEncoding::SRGB, 0.5f) * 4.0f) + "\n");
	const FRunResult ScaledEncode = RunTool({"encode", "SRGB", "--scale", "4", "2"});
	ASSERT_EQ(ScaledEncode.ExitCode, 0) << ScaledEncode.Err;
	EXPECT_EQ(ScaledEncode.Out, Fmt9(Encode(EEncoding::SRGB, 2.0f / 4.0f)) + "\n");

	// In convert: PQ from scene-referred SRGB, 1.0 at 203 nits, with the
	// negative values of the gamut mapping clamped.
	const FColorSpaceTransform Transform{FColorSpace(EColorSpace::Rec2020), FColorSpace(EColorSpace::SRGB)};
	const FLinearColor Linear = Transform.Apply(FLinearColor(0.1f, 0.9f, 0.05f, 1.0f));
	auto Pq = [](float V) { return Encode(EEncoding::ST2084, std::max(V * 203.0f, 0.0f)); };
	const FRunResult Converted = RunTool({"convert", "--from", "Rec2020", "--to", "SRGB", "--encode", "ST2084",
	                                      "--nits", "203", "--clamp", "negative", "0.1", "0.9", "0.05"});
	ASSERT_EQ(Converted.ExitCode, 0) << Converted.Err;
	EXPECT_EQ(Converted.Out, ColorLine(FLinearColor(Pq(Linear.R), Pq(Linear.G), Pq(Linear.B), 1.0f)));
	EXPECT_LT(Linear.R, 0.0f) << "the case needs a negative channel";

	// Without --clamp, convert hands negative values to the encode as before.
	const FRunResult Unclamped =
	    RunTool({"convert", "--from", "Rec2020", "--to", "SRGB", "--encode", "ST2084", "0.1", "0.9", "0.05"});
	ASSERT_EQ(Unclamped.ExitCode, 0) << Unclamped.Err;
	EXPECT_TRUE(std::isnan(ToFloat(SplitWords(Unclamped.Out)[0]))) << Unclamped.Out;
}

TEST(ToolValueForms, EveryHelpThatOffersST2084SaysItsLinearSideIsInNits)
{
	for (const char* Command : {"convert", "lut", "encode", "decode"})
	{
		const FRunResult Help = RunTool({Command, "--help"});
		ASSERT_EQ(Help.ExitCode, 0) << Help.Err;
		EXPECT_TRUE(Contains(Help.Out, "nits")) << Command;
		EXPECT_TRUE(Contains(Help.Out, "--nits")) << Command;
		EXPECT_TRUE(Contains(Help.Out, "--scale")) << Command;
	}
	const FRunResult LutHelp = RunTool({"lut", "--help"});
	EXPECT_TRUE(Contains(LutHelp.Out, "2 to 129")) << "the --size help states its range";
	EXPECT_TRUE(Contains(LutHelp.Out, "[0, 1]); default: negative")) << "the default clamp of lut";
	const FRunResult ConvertHelp = RunTool({"convert", "--help"});
	EXPECT_TRUE(Contains(ConvertHelp.Out, "[0, 1]); default: none")) << "the default clamp of convert";
}
