// convert with no color arguments: one color per line from standard input
// to one per line on standard output.
#include <random>
#include <string>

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

const std::vector<std::string> StreamArguments = {"convert", "--from",   "AcesAP1",   "--to",     "Rec2020", "--adapt",
                                                  "CAT02",   "--decode", "SonySLog3", "--encode", "ST2084"};

FLinearColor Expected(const FLinearColor& Color)
{
	const FColorSpaceTransform Transform(FColorSpace(EColorSpace::AcesAP1), FColorSpace(EColorSpace::Rec2020),
	                                     EChromaticAdaptationMethod::CAT02);
	return Encode(EEncoding::ST2084, Transform.Apply(Decode(EEncoding::SonySLog3, Color)));
}

}  // namespace

TEST(ToolStream, EveryLineMatchesTheLibrary)
{
	// Random colors in several spellings and separators, with blank and
	// comment lines that must come through in place; the last line has no
	// newline.
	std::mt19937 Random(7);
	std::uniform_real_distribution<float> Channel(-0.1f, 1.2f);
	std::string Input;
	std::string ExpectedOut;
	const char* Separators[] = {" ", "\t", ", ", ",", "  "};
	for (int Line = 0; Line < 20000; ++Line)
	{
		if (Line % 997 == 0)
		{
			Input += Line % 2 ? "\n" : "# a comment, 1 2 3\n";
			ExpectedOut += Line % 2 ? "\n" : "# a comment, 1 2 3\n";
			continue;
		}
		const FLinearColor Color(Channel(Random), Channel(Random), Channel(Random), Line % 3 ? 1.0f : 0.5f);
		const char* Separator = Separators[Line % std::size(Separators)];
		Input += Fmt9(Color.R) + Separator + Fmt9(Color.G) + Separator + Fmt9(Color.B);
		if (Line % 3 == 0)
		{
			Input += Separator + Fmt9(Color.A);
		}
		Input += Line % 5 == 0 ? "\r\n" : "\n";
		ExpectedOut += ColorLine(Expected(Color));
	}
	Input += "0.25 0.5 0.75";
	ExpectedOut += ColorLine(Expected({0.25f, 0.5f, 0.75f, 1.0f}));

	const FRunResult Result = RunTool(StreamArguments, Input);
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(Result.Err, "");
	// Compare line by line first, for a readable failure.
	const std::vector<std::string> Got = SplitLines(Result.Out);
	const std::vector<std::string> Want = SplitLines(ExpectedOut);
	ASSERT_EQ(Got.size(), Want.size());
	for (std::size_t Index = 0; Index < Want.size(); ++Index)
	{
		ASSERT_EQ(Got[Index], Want[Index]) << "line " << Index + 1;
	}
	EXPECT_EQ(Result.Out, ExpectedOut);
}

TEST(ToolStream, JsonGivesOneDocumentPerLine)
{
	const FRunResult Result = RunTool({"convert", "--to", "AcesAP0", "--json"}, "0.1 0.2 0.3\n1 1 1 0.5\n");
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	const std::vector<std::string> Lines = SplitLines(Result.Out);
	ASSERT_EQ(Lines.size(), 2u);
	const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::AcesAP0),
	                                     EChromaticAdaptationMethod::Bradford);
	const FLinearColor Inputs[] = {{0.1f, 0.2f, 0.3f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.5f}};
	for (int Index = 0; Index < 2; ++Index)
	{
		const nlohmann::json Document = nlohmann::json::parse(Lines[Index]);
		const FLinearColor Want = Transform.Apply(Inputs[Index]);
		EXPECT_EQ(Document["r"].get<float>(), Want.R);
		EXPECT_EQ(Document["g"].get<float>(), Want.G);
		EXPECT_EQ(Document["b"].get<float>(), Want.B);
		EXPECT_EQ(Document["a"].get<float>(), Want.A);
	}
}

TEST(ToolStream, AMalformedLineStopsWithItsNumber)
{
	struct FCase
	{
		std::string Input;
		std::string Message;
	};
	const FCase Cases[] = {
	    {"1 2 3\n0.5 oops 1\n4 5 6\n", "line 2: malformed number 'oops' for G"},
	    {"1 2 3\n\n1 2\n", "line 3: expected R G B [A], got 2 numbers"},
	    {"1 2 3 4 5\n", "line 1: more than 4 numbers (expected R G B [A])"},
	};
	for (const FCase& Case : Cases)
	{
		const FRunResult Result = RunTool({"convert", "--to", "SRGB"}, Case.Input);
		EXPECT_EQ(Result.ExitCode, 1) << Case.Input;
		EXPECT_EQ(Result.Err, "vesk-color: " + Case.Message + "\n");
	}
	// Lines before the bad one have been converted and written.
	const FRunResult Result = RunTool({"convert", "--to", "SRGB", "--adapt", "None"}, "1 2 3\nbad\n");
	const FColorSpaceTransform Transform(FColorSpace(EColorSpace::SRGB), FColorSpace(EColorSpace::SRGB),
	                                     EChromaticAdaptationMethod::None);
	EXPECT_EQ(Result.Out, ColorLine(Transform.Apply({1.0f, 2.0f, 3.0f, 1.0f})));

	// Far past the first batch of lines the conversion takes at once: every
	// line before the bad one, and none after it, is converted and written.
	std::string Input;
	std::string Want;
	for (int Line = 0; Line < 9000; ++Line)
	{
		const FLinearColor Color(0.0001f * float(Line), 0.5f, 0.25f, 1.0f);
		Input += Fmt9(Color.R) + " 0.5 0.25\n";
		Want += ColorLine(Expected(Color));
	}
	Input += "1 2 x\n0.5 0.5 0.5\n";
	const FRunResult Long = RunTool(StreamArguments, Input);
	EXPECT_EQ(Long.ExitCode, 1);
	EXPECT_EQ(Long.Err, "vesk-color: line 9001: malformed number 'x' for B\n");
	EXPECT_EQ(Long.Out, Want);
}

TEST(ToolStream, EmptyInputGivesEmptyOutput)
{
	const FRunResult Result = RunTool({"convert", "--to", "SRGB"}, "");
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(Result.Out, "");
}
