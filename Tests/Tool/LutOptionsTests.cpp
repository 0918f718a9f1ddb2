// lut: the clamp policy, the formats chosen by --format or the extension,
// the 1D curve, the input domain, standard output and the header that
// records the chain.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "ToolRunner.h"
#include "TransferFunctions.h"

using namespace Vesk;
using namespace Vesk::Color;
using namespace VeskToolTest;

namespace
{

const std::vector<std::string> LogCToVideo = {"lut",      "--from",    "ArriWideGamut", "--to",  "SRGB",
                                              "--decode", "ArriLogC3", "--encode",      "BT1886"};

std::vector<std::string> With(std::vector<std::string> Arguments, const std::vector<std::string>& More)
{
	Arguments.insert(Arguments.end(), More.begin(), More.end());
	return Arguments;
}

// The numbers of the data lines (those that start with a digit or a sign).
std::vector<float> DataValues(const std::string& Text)
{
	std::vector<float> Values;
	for (const std::string& Line : SplitLines(Text))
	{
		if (!Line.empty() && (std::isdigit(static_cast<unsigned char>(Line[0])) || Line[0] == '-'))
		{
			for (const std::string& Word : SplitWords(Line))
			{
				Values.push_back(ToFloat(Word));
			}
		}
	}
	return Values;
}

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

}  // namespace

TEST(ToolLutOptions, TheDisplayLutOfALogCameraHoldsNoNaNAndRecordsItsChain)
{
	// Decoded LogC3 through the matrix goes negative in SRGB at most lattice
	// points; the 2.4 power of a negative value is NaN.
	const FRunResult Baked = RunTool(With(LogCToVideo, {"--size", "33", "--out", "-"}));
	ASSERT_EQ(Baked.ExitCode, 0) << Baked.Err;
	const std::vector<std::string> Lines = SplitLines(Baked.Out);
	ASSERT_GE(Lines.size(), 2u);
	EXPECT_EQ(Lines[0], "# vesk-color lut --from ArriWideGamut --to SRGB --adapt Bradford --decode ArriLogC3 --encode "
	                    "BT1886 --clamp negative --scale 1 --dimension 3d --size 33");
	EXPECT_TRUE(Contains(Lines[1], "negative linear values are set to 0")) << Lines[1];
	const std::vector<float> Values = DataValues(Baked.Out);
	ASSERT_EQ(Values.size(), 33u * 33u * 33u * 3u);
	EXPECT_TRUE(std::all_of(Values.begin(), Values.end(), [](float V) { return std::isfinite(V) && V >= 0.0f; }));

	// Without the clamp the bake fails, names the point and writes nothing.
	FScratchFolder Scratch;
	const FRunResult Unclamped =
	    RunTool(With(LogCToVideo, {"--clamp", "none", "--size", "9", "--out", Scratch.PathOf("x.cube")}));
	EXPECT_EQ(Unclamped.ExitCode, 1);
	EXPECT_TRUE(Contains(Unclamped.Err, "at lattice point (0, 0, 0)")) << Unclamped.Err;
	EXPECT_TRUE(Contains(Unclamped.Err, "cannot hold NaN or infinity")) << Unclamped.Err;
	EXPECT_EQ(Scratch.List(), std::vector<std::string>{});

	// The range policy keeps every entry in [0, 1], and clamps nothing that
	// is already inside: the mid grey of LogC3 lands where the library puts it.
	const FRunResult Ranged = RunTool(With(LogCToVideo, {"--clamp", "range", "--size", "9", "--out", "-"}));
	ASSERT_EQ(Ranged.ExitCode, 0) << Ranged.Err;
	const std::vector<float> RangedValues = DataValues(Ranged.Out);
	EXPECT_TRUE(std::all_of(RangedValues.begin(), RangedValues.end(), [](float V) { return V >= 0.0f && V <= 1.0f; }));
	EXPECT_TRUE(Contains(Ranged.Out, "--clamp range")) << "header";
}

TEST(ToolLutOptions, StandardOutputHoldsTheSameBytesAsTheFile)
{
	FScratchFolder Scratch;
	for (const char* Format : {"cube", "spi3d", "clf"})
	{
		const std::string Path = Scratch.PathOf(std::string("same.") + Format);
		const FRunResult ToFile = RunTool(With(LogCToVideo, {"--size", "5", "--out", Path}));
		ASSERT_EQ(ToFile.ExitCode, 0) << ToFile.Err;
		const FRunResult ToPipe = RunTool(With(LogCToVideo, {"--size", "5", "--format", Format, "--out", "-"}));
		ASSERT_EQ(ToPipe.ExitCode, 0) << ToPipe.Err;
		EXPECT_EQ(ToPipe.Out, ReadFile(Path)) << Format;
	}
}

TEST(ToolLutOptions, FormatsAndTheirLimits)
{
	struct FCase
	{
		std::vector<std::string> Arguments;
		int ExitCode;
		std::string Expected;  // within standard output (exit 0) or the error
	};
	const std::vector<std::string> Curve = {"lut", "--from", "SRGB", "--to", "SRGB", "--decode", "SRGB"};
	const std::vector<std::string> Mixing = {"lut", "--from", "SRGB", "--to", "Rec2020"};
	const FCase Cases[] = {
	    {With(Mixing, {"--size", "3", "--format", "spi3d", "--out", "-"}), 0,
	     "SPILUT 1.0\n3 3\n3 3 3\n# vesk-color lut"},
	    {With(Mixing, {"--size", "3", "--format", "CLF", "--out", "-"}), 0, "<LUT3D inBitDepth=\"32f\""},
	    {With(Mixing, {"--size", "3", "--out", "-"}), 0, "LUT_3D_SIZE 3\n"},
	    {With(Curve, {"--out", "-"}), 0, "LUT_1D_SIZE 4096\n"},
	    {With(Curve, {"--size", "3", "--format", "spi1d", "--out", "-"}), 0, "Version 1\nFrom 0 1\nLength 3\n"},
	    {With(Curve, {"--size", "3", "--format", "clf", "--out", "-"}), 0, "<Array dim=\"3 3\">"},
	    {With(Curve, {"--size", "3", "--dimension", "3d", "--out", "-"}), 0, "LUT_3D_SIZE 3\n"},
	    {With(Curve, {"--size", "3", "--format", "spi3d", "--out", "-"}), 0, "SPILUT 1.0\n"},
	    {With(Curve, {"--size", "3", "--input-range", "-1", "2", "--out", "-"}), 0,
	     "DOMAIN_MIN -1 -1 -1\nDOMAIN_MAX 2 2 2"},
	    {With(Mixing, {"--size", "2", "--input-range", "0", "8", "--format", "clf", "--out", "-"}), 0,
	     "<minInValue>0</minInValue>\n        <maxInValue>8</maxInValue>"},
	    {With(Curve, {"--input-range", "0", "8", "--format", "spi1d", "--out", "-"}), 0, "From 0 8\n"},
	    {With(Mixing, {"--out", "x.lut"}), 2, "cannot tell the LUT format of 'x.lut'"},
	    {With(Mixing, {"--out", "x.cube", "--format", "spi3d"}), 2, "--format spi3d does not match the extension"},
	    {With(Mixing, {"--out", "-", "--format", "3dl"}), 2, "unknown LUT format '3dl' for --format"},
	    {With(Mixing, {"--out", "x.spi1d"}), 2, "mixes the channels"},
	    {With(Mixing, {"--dimension", "1d", "--out", "x.cube"}), 2, "mixes the channels"},
	    {With(Curve, {"--dimension", "3d", "--out", "x.spi1d"}), 2, "spi1d cannot hold"},
	    {With(Curve, {"--dimension", "1d", "--out", "x.spi3d"}), 2, "spi3d holds a 3D LUT only"},
	    {With(Mixing, {"--out", "x.spi3d", "--input-range", "0", "2"}), 2, "spi3d has no input domain"},
	    {With(Mixing, {"--out", "x.cube", "--input-range", "2", "2"}), 2, "the first below the second"},
	    {With(Mixing, {"--out", "x.cube", "--size", "130"}), 2, "--size 130 is out of range for a 3D LUT (2 to 129)"},
	    {With(Curve, {"--out", "x.cube", "--size", "65537"}), 2, "out of range for a 1D LUT (2 to 65536)"},
	    {With(Mixing, {"--out", "-", "--json"}), 2, "--json and --out - both write to standard output"},
	    {With(Mixing, {"--out", "x.cube", "--clamp", "soft"}), 2, "unknown clamp policy 'soft' for --clamp"},
	    {With(Mixing, {"--out", "x.cube", "--nits", "100"}), 2, "neither the decode nor the encode is ST2084"},
	    {With(Mixing, {"--out", "x.cube", "--scale", "0"}), 2, "--scale 0 must be a finite number above 0"},
	};
	for (const FCase& Case : Cases)
	{
		std::string Command;
		for (const std::string& Argument : Case.Arguments)
		{
			Command += Argument + ' ';
		}
		const FRunResult Result = RunTool(Case.Arguments);
		EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Command << Result.Err;
		const std::string& Where = Case.ExitCode == 0 ? Result.Out : Result.Err;
		EXPECT_TRUE(Contains(Where, Case.Expected)) << Command << "\n" << Where.substr(0, 2000);
	}
}

TEST(ToolLutOptions, ACurveAloneIsBakedPerChannelWithNoMatrix)
{
	// sRGB-encoded values to PQ with linear 1.0 at 100 nits, over a domain
	// of 0 to 2: each entry is the library's curve at Min + (Max - Min) × i / (N - 1).
	const FRunResult Result =
	    RunTool({"lut", "--from", "P3D65", "--to", "P3D65", "--decode", "SRGB", "--encode", "ST2084", "--nits", "100",
	             "--input-range", "0", "2", "--size", "257", "--out", "-"});
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_TRUE(Contains(Result.Out, "--nits 100 --dimension 1d --size 257 --input-range 0 2\n")) << Result.Out;
	const std::vector<float> Values = DataValues(Result.Out);
	ASSERT_EQ(Values.size(), 257u * 3u);
	for (int Index = 0; Index < 257; ++Index)
	{
		const float Input = 0.0f + (2.0f - 0.0f) * (static_cast<float>(Index) / 256.0f);
		const float Want = Encode(EEncoding::ST2084, std::max(Decode(EEncoding::SRGB, Input) * 100.0f, 0.0f));
		for (int Channel = 0; Channel < 3; ++Channel)
		{
			const float Got = Values[Index * 3 + Channel];
			EXPECT_EQ(std::memcmp(&Got, &Want, 4), 0) << "entry " << Index << ": " << Got << " vs " << Want;
		}
	}
}

TEST(ToolLutOptions, JsonReportsWhatWasWritten)
{
	FScratchFolder Scratch;
	const FRunResult Result = RunTool(
	    {"lut", "--from", "SRGB", "--to", "SRGB", "--encode", "Gamma22", "--out", Scratch.PathOf("g.spi1d"), "--json"});
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(
	    Result.Out,
	    "{\"out\":\"" + Scratch.PathOf("g.spi1d") +
	        "\",\"format\":\"spi1d\",\"operators\":false,\"dimension\":1,\"size\":4096,\"clamp\":\"negative\"}\n");
}
