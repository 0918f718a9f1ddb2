// plot curves and plot gamuts: well-formed SVG (xmllint), renderable by a
// standard renderer (rsvg-convert), with the parts the pictures must show.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace VeskToolTest;

namespace
{

bool HaveTool(const char* Path) { return Path[0] != '\0'; }

// Width and height from the IHDR chunk, after checking the PNG signature.
bool ReadPngSize(const std::string& Bytes, std::uint32_t& Width, std::uint32_t& Height)
{
	static const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
	if (Bytes.size() < 24 || Bytes.compare(0, 8, reinterpret_cast<const char*>(Signature), 8) != 0 ||
	    Bytes.compare(12, 4, "IHDR") != 0)
	{
		return false;
	}
	auto BigEndian = [&](std::size_t Offset)
	{
		return (std::uint32_t(std::uint8_t(Bytes[Offset])) << 24) |
		       (std::uint32_t(std::uint8_t(Bytes[Offset + 1])) << 16) |
		       (std::uint32_t(std::uint8_t(Bytes[Offset + 2])) << 8) | std::uint32_t(std::uint8_t(Bytes[Offset + 3]));
	};
	Width = BigEndian(16);
	Height = BigEndian(20);
	return true;
}

std::string XPath(const std::string& File, const std::string& Expression)
{
	const FRunResult Result = Run(VESK_XMLLINT, {"--xpath", Expression, File});
	EXPECT_EQ(Result.ExitCode, 0) << Expression << ": " << Result.Err;
	std::string Value = Result.Out;
	while (!Value.empty() && Value.back() == '\n')
	{
		Value.pop_back();
	}
	return Value;
}

// The SVG is valid XML and renders to a PNG of the SVG's own size; the
// PNG is kept beside it.
void CheckWellFormedAndRenders(const std::string& SvgPath)
{
	ASSERT_TRUE(HaveTool(VESK_XMLLINT)) << "xmllint not found (Debian package libxml2-utils)";
	ASSERT_TRUE(HaveTool(VESK_RSVG_CONVERT)) << "rsvg-convert not found (Debian package librsvg2-bin)";
	const FRunResult Lint = Run(VESK_XMLLINT, {"--noout", SvgPath});
	EXPECT_EQ(Lint.ExitCode, 0) << Lint.Err;
	EXPECT_EQ(Lint.Err, "");

	const std::string PngPath = SvgPath.substr(0, SvgPath.size() - 4) + ".png";
	const FRunResult Render = Run(VESK_RSVG_CONVERT, {"--format", "png", "--output", PngPath, SvgPath});
	ASSERT_EQ(Render.ExitCode, 0) << Render.Err;
	std::uint32_t Width = 0, Height = 0;
	ASSERT_TRUE(ReadPngSize(ReadFile(PngPath), Width, Height)) << "not a PNG: " << PngPath;
	const double SvgWidth = std::stod(XPath(SvgPath, "string(/*[local-name()='svg']/@width)"));
	const double SvgHeight = std::stod(XPath(SvgPath, "string(/*[local-name()='svg']/@height)"));
	EXPECT_NEAR(Width, SvgWidth, 1.0);
	EXPECT_NEAR(Height, SvgHeight, 1.0);
	EXPECT_GT(Width, 400u);
	EXPECT_GT(Height, 300u);
}

bool HasText(const std::string& SvgPath, const std::string& Text)
{
	return XPath(SvgPath, "count(//*[local-name()='text'][.='" + Text + "'])") != "0";
}

}  // namespace

TEST(ToolPlot, CurvesChartHasEveryEncodeCurveAxesAndLegend)
{
	FScratchFolder Scratch;
	const std::string Path = Scratch.PathOf("curves.svg");
	const FRunResult Result = RunTool({"plot", "curves", "--out", Path});
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	CheckWellFormedAndRenders(Path);

	// One drawn curve per encoding (None and Linear are one curve), each with
	// its legend entry.
	const char* Names[] = {"Linear",    "SRGB",         "Gamma22",       "BT1886",
	                       "Gamma26",   "Cineon",       "RedLog",        "RedLog3G10",
	                       "SonySLog1", "SonySLog2",    "SonySLog3",     "ArriLogC3",
	                       "CanonLog",  "GoProProtune", "PanasonicVLog", "ST2084 (1.0 = 100 nits)"};
	for (const char* Name : Names)
	{
		EXPECT_TRUE(HasText(Path, Name)) << Name;
	}
	EXPECT_EQ(XPath(Path, "count(//*[local-name()='path'])"), std::to_string(std::size(Names)));
	EXPECT_TRUE(HasText(Path, "linear value"));
	EXPECT_TRUE(HasText(Path, "encoded value"));
	EXPECT_TRUE(HasText(Path, "0.4")) << "tick labels";
}

TEST(ToolPlot, GamutsDiagramHasLocusTrianglesWhitesAndPlanckianLocus)
{
	FScratchFolder Scratch;
	const std::string All = Scratch.PathOf("gamuts.svg");
	ASSERT_EQ(RunTool({"plot", "gamuts", "--out", All}).ExitCode, 0);
	CheckWellFormedAndRenders(All);
	// The filled spectral locus plus one triangle per gamut; every gamut in
	// the legend.
	EXPECT_EQ(XPath(All, "count(//*[local-name()='polygon'])"), "15");
	for (const char* Name : {"SRGB", "Rec2020", "AcesAP0", "AcesAP1", "RedWideGamut", "PlasaE154"})
	{
		EXPECT_TRUE(HasText(All, Name)) << Name;
	}
	EXPECT_TRUE(HasText(All, "Planckian locus 1000 K to 15000 K"));
	EXPECT_TRUE(HasText(All, "6500 K"));
	EXPECT_TRUE(HasText(All, "520"));

	// A chosen few, by case-insensitive names.
	const std::string Few = Scratch.PathOf("few.svg");
	ASSERT_EQ(RunTool({"plot", "gamuts", "--spaces", "srgb,REC2020,AcesAP1", "--out", Few}).ExitCode, 0);
	CheckWellFormedAndRenders(Few);
	EXPECT_EQ(XPath(Few, "count(//*[local-name()='polygon'])"), "4");
	EXPECT_TRUE(HasText(Few, "Rec2020"));
	EXPECT_FALSE(HasText(Few, "AcesAP0"));
	EXPECT_EQ(Scratch.List(), (std::vector<std::string>{"few.png", "few.svg", "gamuts.png", "gamuts.svg"}));
}
