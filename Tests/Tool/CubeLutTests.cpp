// lut: the baked .cube file, read back by a reader written here from the
// format's description, holds Apply + encode at every lattice point.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "TestSupport.h"
#include "ToolRunner.h"
#include "TransferFunctions.h"

using namespace Vesk;
using namespace Vesk::Color;
using namespace VeskToolTest;

namespace
{

// Runs the tool's lut command and checks both the .cube text it writes and what happens to the
// output path on success and failure. ReadCube turns that text into an FCube whose entries keep
// the file's order, so the first test can walk the lattice with one running index and compare each
// entry with a value computed through Decode, FColorSpaceTransform and Encode. The later tests use
// the same reader for the default size, the title and a replaced file. Files are written inside an
// FScratchFolder belonging to the test.
struct FCube
{
	std::string Title;
	// Stays 0 if the file has no LUT_3D_SIZE line, which the size checks in the tests then reject.
	int Size = 0;
	float DomainMin[3] = {0, 0, 0};
	float DomainMax[3] = {1, 1, 1};
	std::vector<FLinearColor> Entries;  // red fastest, then green, then blue
};

// A .cube reader: keywords, '#' comments and blank lines, then one "R G B"
// line per lattice point. Fails the test on anything it does not expect.
FCube ReadCube(const std::string& Text)
{
	FCube Cube;
	std::istringstream Lines(Text);
	std::string Line;
	while (std::getline(Lines, Line))
	{
		if (Line.empty() || Line[0] == '#')
		{
			continue;
		}
		std::istringstream Words(Line);
		std::string First;
		Words >> First;
		if (First == "TITLE")
		{
			const std::size_t Open = Line.find('"');
			// Searching from the end keeps quotes inside the title. A lone quote gives Close ==
			// Open and fails the check below.
			const std::size_t Close = Line.rfind('"');
			EXPECT_TRUE(Open != std::string::npos && Close > Open) << Line;
			Cube.Title = Line.substr(Open + 1, Close - Open - 1);
		}
		else if (First == "LUT_3D_SIZE")
		{
			EXPECT_TRUE(Cube.Entries.empty()) << "size after data";
			Words >> Cube.Size;
		}
		else if (First == "DOMAIN_MIN" || First == "DOMAIN_MAX")
		{
			std::string Values[3];
			Words >> Values[0] >> Values[1] >> Values[2];
			for (int Axis = 0; Axis < 3; ++Axis)
			{
				(First == "DOMAIN_MIN" ? Cube.DomainMin : Cube.DomainMax)[Axis] = ToFloat(Values[Axis]);
			}
		}
		else
		{
			// Any line without a known keyword counts as data, with First as its red value. The
			// file carries no alpha, so 1 is filled in.
			std::string G, B, Extra;
			Words >> G >> B;
			EXPECT_FALSE(Words >> Extra) << "more than three values: " << Line;
			Cube.Entries.push_back({ToFloat(First), ToFloat(G), ToFloat(B), 1.0f});
		}
	}
	return Cube;
}

}  // namespace

TEST(ToolLut, EntriesAreApplyAndEncodeAtTheLatticePoints)
{
	struct FCase
	{
		EColorSpace From, To;
		EChromaticAdaptationMethod Method;
		EEncoding DecodeWith, EncodeWith;
		int Size;
		bool bClampNegative;  // the linear values the encode sees
		// Must ask for the same settings as the fields above. Options left out test the tool's
		// defaults: the third case names no source space or encodings and expects SRGB and Linear.
		std::vector<std::string> Arguments;
	};
	const FCase Cases[] = {
	    {EColorSpace::SRGB,
	     EColorSpace::AcesAP1,
	     EChromaticAdaptationMethod::Bradford,
	     EEncoding::SRGB,
	     EEncoding::SonySLog3,
	     9,
	     false,
	     {"lut", "--clamp", "none", "--from", "SRGB", "--to", "AcesAP1", "--decode", "SRGB", "--encode", "SonySLog3",
	      "--size", "9"}},
	    {EColorSpace::ArriWideGamut,
	     EColorSpace::Rec2020,
	     EChromaticAdaptationMethod::CAT02,
	     EEncoding::ArriLogC3,
	     EEncoding::ST2084,
	     17,
	     true,
	     {"lut", "--from", "arriwidegamut", "--to", "rec2020", "--adapt", "cat02", "--decode", "arrilogc3", "--encode",
	      "st2084", "--size", "17"}},
	    {EColorSpace::SRGB,
	     EColorSpace::P3DCI,
	     EChromaticAdaptationMethod::None,
	     EEncoding::Linear,
	     EEncoding::Linear,
	     2,
	     true,
	     {"lut", "--to", "P3DCI", "--adapt", "None", "--size", "2"}},
	};
	FScratchFolder Scratch;
	// Copied, not referenced, because Cases is const and the output path is appended to Arguments.
	for (FCase Case : Cases)
	{
		const std::string Path = Scratch.PathOf("baked.cube");
		Case.Arguments.push_back("--out");
		Case.Arguments.push_back(Path);
		const FRunResult Result = RunTool(Case.Arguments);
		ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
		EXPECT_EQ(Result.Out, "");

		const FCube Cube = ReadCube(ReadFile(Path));
		ASSERT_EQ(Cube.Size, Case.Size);
		for (int Axis = 0; Axis < 3; ++Axis)
		{
			EXPECT_EQ(Cube.DomainMin[Axis], 0.0f);
			EXPECT_EQ(Cube.DomainMax[Axis], 1.0f);
		}
		// Stops the test on a wrong count, since the loops below index Entries without a bounds
		// check. Size 9 needs 729 entries.
		ASSERT_EQ(Cube.Entries.size(), static_cast<std::size_t>(Case.Size * Case.Size * Case.Size));

		const FColorSpaceTransform Transform(FColorSpace(Case.From), FColorSpace(Case.To), Case.Method);
		// Dividing by Size - 1 puts the last point at exactly 1: with size 9, index 4 gives 4 / 8
		// = 0.5. Sizes must be at least 2, or this divides by zero.
		const float Last = static_cast<float>(Case.Size - 1);
		std::size_t Index = 0;
		int Mismatches = 0;
		// Red must be the innermost loop to match the file order. With size 9, point (R 1, G 2, B
		// 0) is entry 1 + 2 * 9 = 19.
		for (int B = 0; B < Case.Size; ++B)
		{
			for (int G = 0; G < Case.Size; ++G)
			{
				for (int R = 0; R < Case.Size; ++R, ++Index)
				{
					const FLinearColor Input(static_cast<float>(R) / Last, static_cast<float>(G) / Last,
					                         static_cast<float>(B) / Last, 1.0f);
					FLinearColor Linear = Transform.Apply(Decode(Case.DecodeWith, Input));
					// The clamp belongs between the space conversion and the encode, as conversion
					// to another gamut can produce negative components.
					if (Case.bClampNegative)
					{
						Linear = {std::max(Linear.R, 0.0f), std::max(Linear.G, 0.0f), std::max(Linear.B, 0.0f), 1.0f};
					}
					const FLinearColor Want = Encode(Case.EncodeWith, Linear);
					const FLinearColor& Got = Cube.Entries[Index];
					EXPECT_TRUE(std::isfinite(Got.R) && std::isfinite(Got.G) && std::isfinite(Got.B));
					// Compares bits, with no tolerance, so the printed digits must read back as
					// the identical float. Even 0 and -0 count as different.
					auto Same = [](float X, float Y) { return std::memcmp(&X, &Y, 4) == 0; };
					const bool bSame = Same(Want.R, Got.R) && Same(Want.G, Got.G) && Same(Want.B, Got.B);
					// The count goes up on each mismatch, but only the first five are printed. The
					// total is checked after the loops.
					if (!bSame && ++Mismatches <= 5)
					{
						ADD_FAILURE() << "lattice (" << R << ", " << G << ", " << B << "): got " << Got.R << ' '
						              << Got.G << ' ' << Got.B << ", want " << Want.R << ' ' << Want.G << ' ' << Want.B;
					}
				}
			}
		}
		EXPECT_EQ(Mismatches, 0);
	}
}

TEST(ToolLut, DefaultSizeIs33AndTitleNamesTheSpaces)
{
	FScratchFolder Scratch;
	const FRunResult Result =
	    RunTool({"lut", "--from", "P3D65", "--to", "SRGB", "--out", Scratch.PathOf("d.cube"), "--json"});
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	const FCube Cube = ReadCube(ReadFile(Scratch.PathOf("d.cube")));
	EXPECT_EQ(Cube.Size, 33);
	EXPECT_EQ(Cube.Entries.size(), 33u * 33u * 33u);
	EXPECT_EQ(Cube.Title, "P3D65 to SRGB");
	EXPECT_NE(Result.Out.find("\"size\":33"), std::string::npos) << Result.Out;
}

TEST(ToolLut, AFailedWriteLeavesNothingBehind)
{
	FScratchFolder Scratch;
	// The target is an existing folder: refused, with no temporary file
	// left and the folder untouched.
	::mkdir(Scratch.PathOf("taken.cube").c_str(), 0755);
	const FRunResult Result = RunTool({"lut", "--to", "SRGB", "--size", "3", "--out", Scratch.PathOf("taken.cube")});
	EXPECT_EQ(Result.ExitCode, 1);
	EXPECT_NE(Result.Err.find("cannot write '" + Scratch.PathOf("taken.cube") + "'"), std::string::npos) << Result.Err;
	// The exact list catches a leftover temporary file as well as a missing folder.
	EXPECT_EQ(Scratch.List(), std::vector<std::string>{"taken.cube"});

	// A failing command keeps an existing output file as it was.
	WriteFile(Scratch.PathOf("old.cube"), "previous contents\n");
	const FRunResult Bad = RunTool({"lut", "--to", "Nowhere", "--out", Scratch.PathOf("old.cube")});
	// An unknown space name exits with 2, while the failed write above exits with 1.
	EXPECT_EQ(Bad.ExitCode, 2);
	EXPECT_EQ(ReadFile(Scratch.PathOf("old.cube")), "previous contents\n");

	// A successful one replaces it whole, with ordinary permissions.
	::umask(022);
	const FRunResult Good = RunTool({"lut", "--to", "SRGB", "--size", "2", "--out", Scratch.PathOf("old.cube")});
	EXPECT_EQ(Good.ExitCode, 0) << Good.Err;
	EXPECT_EQ(ReadCube(ReadFile(Scratch.PathOf("old.cube"))).Size, 2);
	// The struct keyword is needed because the function stat hides the type of the same name.
	struct stat Info
	{
	};
	ASSERT_EQ(::stat(Scratch.PathOf("old.cube").c_str(), &Info), 0);
	// 0044 is the read bit for group and for others. A file left at mode 0600 would give 0 here.
	EXPECT_EQ(Info.st_mode & 0044, 0044u) << "group and others can read it under the usual umask";
	EXPECT_EQ(Scratch.List(), (std::vector<std::string>{"old.cube", "taken.cube"}));
}
