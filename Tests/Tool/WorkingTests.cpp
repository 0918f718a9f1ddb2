// working: the working color space that an engine configuration file gives,
// read through the library's own configuration path; --config, the
// VESK_ENGINE_INI variable, and neither.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "ExpectedText.h"
#include "ToolRunner.h"

using namespace Vesk;
using namespace Vesk::Color;
using namespace VeskToolTest;

namespace
{

using FPoint = Math::TVector2<double>;

std::string Vector2D(FPoint Point) { return "(X=" + Fmt17(Point.X) + ",Y=" + Fmt17(Point.Y) + ")"; }

std::string RendererSettings(FPoint Red, FPoint Green, FPoint Blue, FPoint White, bool bWithWhite = true)
{
	std::string Text = "; engine settings\n[/Script/Engine.RendererSettings]\n";
	Text += "RedChromaticityCoordinate=" + Vector2D(Red) + "\n";
	Text += "GreenChromaticityCoordinate=" + Vector2D(Green) + "\n";
	Text += "BlueChromaticityCoordinate=" + Vector2D(Blue) + "\n";
	if (bWithWhite)
	{
		Text += "WhiteChromaticityCoordinate=" + Vector2D(White) + "\n";
	}
	return Text;
}

std::string WorkingText(const FColorSpace& Space)
{
	const char* Names[] = {"red", "green", "blue", "white"};
	std::string Text;
	for (int Corner = 0; Corner < 4; ++Corner)
	{
		Text += std::string(Names[Corner]) + ' ' + Fmt17(Space.GetChromaticities()[Corner].X) + ' ' +
		        Fmt17(Space.GetChromaticities()[Corner].Y) + '\n';
	}
	Text += std::string("IsSRGB ") + (Space.IsSRGB() ? "true" : "false") + '\n';
	return Text + "RgbToXYZ\n" + MatrixLines(Space.GetRgbToXYZ()) + "XYZToRgb\n" + MatrixLines(Space.GetXYZToRgb());
}

// A wide-gamut D50 space, far from sRGB.
const FPoint Red{0.7347, 0.2653}, Green{0.1596, 0.8404}, Blue{0.0366, 0.0001}, White{0.3457, 0.3585};

}  // namespace

TEST(ToolWorking, ConfigFileGivesTheWorkingSpace)
{
	FScratchFolder Scratch;
	const std::string Ini = Scratch.PathOf("Engine.ini");
	WriteFile(Ini, RendererSettings(Red, Green, Blue, White));
	const FColorSpace Expected(Red, Green, Blue, White);

	const FRunResult Result = RunTool({"working", "--config", Ini});
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(Result.Out, WorkingText(Expected));
	EXPECT_EQ(Result.Err, "");

	// The same file through the environment variable.
	const FRunResult FromEnvironment = RunTool({"working"}, "", {"VESK_ENGINE_INI=" + Ini});
	EXPECT_EQ(FromEnvironment.ExitCode, 0) << FromEnvironment.Err;
	EXPECT_EQ(FromEnvironment.Out, WorkingText(Expected));

	// --config wins over the variable.
	const std::string Other = Scratch.PathOf("Other.ini");
	WriteFile(Other, RendererSettings({0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.3127, 0.329}));
	EXPECT_EQ(RunTool({"working", "--config", Ini}, "", {"VESK_ENGINE_INI=" + Other}).Out, WorkingText(Expected));

	// --json carries the same numbers.
	const nlohmann::json Document = nlohmann::json::parse(RunTool({"working", "--config", Ini, "--json"}).Out);
	EXPECT_EQ(Document["isSRGB"], false);
	EXPECT_EQ(Document["white"][0].get<double>(), White.X);
	EXPECT_EQ(Document["white"][1].get<double>(), White.Y);
	EXPECT_EQ(Document["rgbToXYZ"][2][2].get<double>(), Expected.GetRgbToXYZ().M[2][2]);
	EXPECT_EQ(Document["xyzToRgb"][0][1].get<double>(), Expected.GetXYZToRgb().M[0][1]);
}

TEST(ToolWorking, OtherCommandsUseTheConfiguredSpace)
{
	FScratchFolder Scratch;
	const std::string Ini = Scratch.PathOf("Engine.ini");
	WriteFile(Ini, RendererSettings(Red, Green, Blue, White));
	const FColorSpace Working(Red, Green, Blue, White);
	const FColorSpaceTransform Transform(Working, FColorSpace(EColorSpace::Rec2020),
	                                     EChromaticAdaptationMethod::Bradford);

	const FRunResult Convert = RunTool({"convert", "--config", Ini, "--to", "Rec2020", "0.5", "0.25", "0.125"});
	EXPECT_EQ(Convert.ExitCode, 0) << Convert.Err;
	EXPECT_EQ(Convert.Out, ColorLine(Transform.Apply({0.5f, 0.25f, 0.125f, 1.0f})));

	const FRunResult Matrix = RunTool({"matrix", "--to", "Rec2020"}, "", {"VESK_ENGINE_INI=" + Ini});
	EXPECT_EQ(Matrix.ExitCode, 0) << Matrix.Err;
	EXPECT_EQ(Matrix.Out, MatrixLines(Transform.GetMatrix()));

	const FRunResult Temperature = RunTool({"temperature", "--config", Ini, "4000"});
	EXPECT_EQ(Temperature.Out, ColorLine(Working.MakeFromColorTemperature(4000.0f)));
}

TEST(ToolWorking, WithoutAUsableConfigurationItIsSRGB)
{
	FScratchFolder Scratch;
	const std::string Srgb = WorkingText(FColorSpace(EColorSpace::SRGB));

	// Neither --config nor the variable.
	const FRunResult Neither = RunTool({"working"});
	EXPECT_EQ(Neither.ExitCode, 0) << Neither.Err;
	EXPECT_EQ(Neither.Out, Srgb);
	EXPECT_EQ(Neither.Err, "");

	// A file without the white point key, and one whose vector is malformed:
	// the library needs all four keys.
	// Each is a warning that names the file and what is wrong with it.
	const std::string ThreeKeys = Scratch.PathOf("Three.ini");
	WriteFile(ThreeKeys, RendererSettings(Red, Green, Blue, White, false));
	const FRunResult Three = RunTool({"working", "--config", ThreeKeys});
	EXPECT_EQ(Three.Out, Srgb);
	EXPECT_EQ(Three.Err,
	          "vesk-color: warning: '" + ThreeKeys +
	              "' gives 3 of the 4 chromaticities of [/Script/Engine.RendererSettings]; missing or not of "
	              "the form (X=<number>,Y=<number>): WhiteChromaticityCoordinate; the working color space "
	              "is sRGB\n");

	const std::string Malformed = Scratch.PathOf("Malformed.ini");
	WriteFile(Malformed, RendererSettings(Red, Green, Blue, White, false) + "WhiteChromaticityCoordinate=0.3 0.3\n");
	const FRunResult Bad = RunTool({"working", "--config", Malformed});
	EXPECT_EQ(Bad.ExitCode, 0) << Bad.Err;
	EXPECT_EQ(Bad.Out, Srgb);
	EXPECT_NE(Bad.Err.find("gives 3 of the 4 chromaticities"), std::string::npos) << Bad.Err;

	// All four keys there, none readable: still a mistake worth a word.
	const std::string NoneRead = Scratch.PathOf("NoneRead.ini");
	WriteFile(NoneRead, "[/Script/Engine.RendererSettings]\nRedChromaticityCoordinate=(0.64, 0.33)\n");
	EXPECT_NE(RunTool({"working", "--config", NoneRead}).Err.find("gives 0 of the 4"), std::string::npos);

	// A configuration without the section is no mistake: the default, quietly.
	const std::string Other = Scratch.PathOf("Other.ini");
	WriteFile(Other, "[/Script/Engine.Engine]\nbSmoothFrameRate=True\n");
	const FRunResult Quiet = RunTool({"working", "--config", Other});
	EXPECT_EQ(Quiet.Out, Srgb);
	EXPECT_EQ(Quiet.Err, "");

	// VESK_ENGINE_INI naming a file that is not there: the library's
	// behaviour (sRGB) with its one warning line; commands that do not use
	// the working space say nothing.
	const FRunResult Missing = RunTool({"working"}, "", {"VESK_ENGINE_INI=/nonexistent-folder/Engine.ini"});
	EXPECT_EQ(Missing.ExitCode, 0) << Missing.Err;
	EXPECT_EQ(Missing.Out, Srgb);
	EXPECT_EQ(Missing.Err,
	          "vesk-color: warning: Configuration file \"/nonexistent-folder/Engine.ini\" not read (cannot "
	          "open: No such file or directory); its keys are all absent.\n");
	EXPECT_EQ(RunTool({"spaces"}, "", {"VESK_ENGINE_INI=/nonexistent-folder/Engine.ini"}).Err, "");
	EXPECT_EQ(RunTool({"working"}, "", {"VESK_ENGINE_INI=" + Scratch.GetPath()}).Err,
	          "vesk-color: warning: Configuration file \"" + Scratch.GetPath() +
	              "\" not read (not a regular file); its keys are all absent.\n");

	// Chromaticities that are sRGB's give the sRGB flag by the library's test.
	const std::string SrgbIni = Scratch.PathOf("Srgb.ini");
	WriteFile(SrgbIni, RendererSettings({0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.3127, 0.329}));
	EXPECT_EQ(RunTool({"working", "--config", SrgbIni}).Out, Srgb);
}

TEST(ToolWorking, AnUnreadableConfigFileIsAnError)
{
	const FRunResult Result = RunTool({"working", "--config", "/nonexistent-folder/Engine.ini"});
	EXPECT_EQ(Result.ExitCode, 1);
	EXPECT_EQ(Result.Out, "");
	EXPECT_NE(Result.Err.find("configuration file '/nonexistent-folder/Engine.ini' not read (cannot open: No such file "
	                          "or directory)"),
	          std::string::npos)
	    << Result.Err;
	EXPECT_EQ(Result.Err.find('\n'), Result.Err.size() - 1);
}

// The tool page's example (docs/tool.md) runs as written (from the source
// folder) on the example file that ships with it.
TEST(ToolWorking, TheDocumentedExampleFileGivesACEScg)
{
	const std::string Page = ReadFile(std::string(VESK_SOURCE_DIR) + "/docs/tool.md");
	EXPECT_NE(Page.find("\n$ vesk-color working --config examples/Engine.ini"), std::string::npos);
	const FRunResult Result = RunTool({"working", "--config", std::string(VESK_SOURCE_DIR) + "/examples/Engine.ini"});
	EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
	EXPECT_EQ(Result.Err, "");
	EXPECT_EQ(Result.Out, WorkingText(FColorSpace(EColorSpace::AcesAP1)));
}

// Chromaticities that read as numbers but make no space: the library takes
// them and gives matrices that mean nothing (the identity for a singular
// one, NaN and infinities from a white y of 0 or an overflow). The tool
// refuses them from either source with one line naming the file and the
// keys, and prints no result; every standard gamut, as a configuration, is
// still taken.
TEST(ToolWorking, ChromaticitiesThatMakeNoSpaceAreRefused)
{
	const std::string Keys = "RedChromaticityCoordinate, GreenChromaticityCoordinate, BlueChromaticityCoordinate "
	                         "and WhiteChromaticityCoordinate of [/Script/Engine.RendererSettings] make no color "
	                         "space (primaries on one line, a white y of 0, or numbers too large)";
	struct FCase
	{
		const char* Name;
		FPoint Red, Green, Blue, White;
	};
	const FCase Cases[] = {
	    // On one line, exactly as stored: the inverse falls back to the identity.
	    {"collinear", {0.1, 0.1}, {0.2, 0.2}, {0.3, 0.3}, {0.3127, 0.329}},
	    {"two primaries the same", {0.64, 0.33}, {0.64, 0.33}, {0.15, 0.06}, {0.3127, 0.329}},
	    {"all primaries the white", {0.3127, 0.329}, {0.3127, 0.329}, {0.3127, 0.329}, {0.3127, 0.329}},
	    {"white y of 0", {0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.3127, 0.0}},
	    {"white y of -0", {0.64, 0.33}, {0.3, 0.6}, {0.15, 0.06}, {0.3127, -0.0}},
	    // Finite, but the matrices overflow.
	    {"overflow", {1e300, 0.33}, {0.3, 1e300}, {0.15, 0.06}, {0.3127, 0.329}},
	};
	FScratchFolder Scratch;
	const std::string Ini = Scratch.PathOf("Engine.ini");
	for (const FCase& Case : Cases)
	{
		WriteFile(Ini, RendererSettings(Case.Red, Case.Green, Case.Blue, Case.White));
		const FRunResult FromOption = RunTool({"working", "--config", Ini});
		EXPECT_EQ(FromOption.ExitCode, 1) << Case.Name;
		EXPECT_EQ(FromOption.Out, "") << Case.Name;
		EXPECT_EQ(FromOption.Err, "vesk-color: configuration file '" + Ini + "': " + Keys + "\n") << Case.Name;
		// Through the environment, for a command that converts.
		const FRunResult FromEnvironment =
		    RunTool({"convert", "--to", "SRGB", "0.5", "0.5", "0.5"}, {}, {"VESK_ENGINE_INI=" + Ini});
		EXPECT_EQ(FromEnvironment.ExitCode, 1) << Case.Name;
		EXPECT_EQ(FromEnvironment.Out, "") << Case.Name;
		EXPECT_EQ(FromEnvironment.Err,
		          "vesk-color: configuration file '" + Ini + "' (named by VESK_ENGINE_INI): " + Keys + "\n")
		    << Case.Name;
	}
	for (int Gamut = 1; Gamut < static_cast<int>(EColorSpace::Max); ++Gamut)
	{
		const FColorSpaceChromaticities Corners = FColorSpace::MakeChromaticities(static_cast<EColorSpace>(Gamut));
		WriteFile(Ini, RendererSettings(Corners[0], Corners[1], Corners[2], Corners[3]));
		const FRunResult Result = RunTool({"working", "--config", Ini});
		EXPECT_EQ(Result.ExitCode, 0) << "gamut " << Gamut << ": " << Result.Err;
		EXPECT_EQ(Result.Err, "") << "gamut " << Gamut;
	}
}
