// The CIE 1931 2-degree observer table behind the spectral locus, checked
// against sources that do not depend on how it was typed in: an analytic
// fit of the colour-matching functions, the chromaticities published
// beside the table, and the equal-energy white.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ToolRunner.h"

using namespace VeskToolTest;

namespace
{

struct FRow
{
	double Nm, X, Y, Z;
};

// The data file is an initializer list, one "{nm, x, y, z}," row per line.
std::vector<FRow> ReadObserver()
{
	std::vector<FRow> Rows;
	for (const std::string& Line : SplitLines(ReadFile(VESK_OBSERVER_DATA)))
	{
		if (Line.rfind("//", 0) == 0 || Line.empty())
		{
			continue;
		}
		FRow Row{};
		char Close = 0;
		EXPECT_EQ(std::sscanf(Line.c_str(), "{%lf, %lf, %lf, %lf%c", &Row.Nm, &Row.X, &Row.Y, &Row.Z, &Close), 5)
		    << Line;
		EXPECT_EQ(Close, '}') << Line;
		Rows.push_back(Row);
	}
	return Rows;
}

// Multi-lobe piecewise Gaussian fit of the CIE 1931 colour-matching
// functions (Wyman, Sloan and Shirley, "Simple Analytic Approximations to
// the CIE XYZ Color Matching Functions", JCGT 2(2), 2013).
double Lobe(double Nm, double Mean, double SigmaBelow, double SigmaAbove)
{
	const double T = (Nm - Mean) / (Nm < Mean ? SigmaBelow : SigmaAbove);
	return std::exp(-0.5 * T * T);
}

double FitX(double Nm)
{
	return 1.056 * Lobe(Nm, 599.8, 37.9, 31.0) + 0.362 * Lobe(Nm, 442.0, 16.0, 26.7) -
	       0.065 * Lobe(Nm, 501.1, 20.4, 26.2);
}

double FitY(double Nm) { return 0.821 * Lobe(Nm, 568.8, 46.9, 40.5) + 0.286 * Lobe(Nm, 530.9, 16.3, 31.1); }

double FitZ(double Nm) { return 1.217 * Lobe(Nm, 437.0, 11.8, 36.0) + 0.681 * Lobe(Nm, 459.0, 26.0, 13.8); }

}  // namespace

TEST(ObserverData, RowsRunFrom380To780In5nmSteps)
{
	const std::vector<FRow> Rows = ReadObserver();
	ASSERT_EQ(Rows.size(), 81u);
	for (std::size_t Index = 0; Index < Rows.size(); ++Index)
	{
		EXPECT_EQ(Rows[Index].Nm, 380.0 + 5.0 * Index);
	}
	// y-bar is the photopic luminous efficiency: exactly 1 at 555 nm, its peak.
	EXPECT_EQ(Rows[35].Nm, 555.0);
	EXPECT_EQ(Rows[35].Y, 1.0);
	for (const FRow& Row : Rows)
	{
		EXPECT_LE(Row.Y, 1.0);
	}
}

TEST(ObserverData, AgreesWithTheAnalyticFit)
{
	// The fit's own error against the CIE table is below 0.025 everywhere
	// and below 6 % where a function exceeds 0.1; a mistyped leading digit
	// breaks one of the two.
	constexpr double AbsoluteTolerance = 0.03;
	constexpr double RelativeTolerance = 0.06;
	for (const FRow& Row : ReadObserver())
	{
		const double Fit[3] = {FitX(Row.Nm), FitY(Row.Nm), FitZ(Row.Nm)};
		const double Table[3] = {Row.X, Row.Y, Row.Z};
		for (int Function = 0; Function < 3; ++Function)
		{
			EXPECT_LE(std::fabs(Table[Function] - Fit[Function]), AbsoluteTolerance)
			    << Row.Nm << " nm, function " << Function;
			if (Table[Function] > 0.1)
			{
				EXPECT_LE(std::fabs(Table[Function] - Fit[Function]), RelativeTolerance * Table[Function])
				    << Row.Nm << " nm, function " << Function;
			}
		}
	}
}

TEST(ObserverData, ChromaticitiesMatchThePublishedLocus)
{
	// Spectral chromaticities as the CIE tables print them, to four decimals.
	struct FPublished
	{
		double Nm, X, Y;
	};
	const FPublished Published[] = {
	    {380, 0.1741, 0.0050}, {400, 0.1733, 0.0048}, {420, 0.1714, 0.0051}, {440, 0.1644, 0.0109},
	    {450, 0.1566, 0.0177}, {460, 0.1440, 0.0297}, {470, 0.1241, 0.0578}, {480, 0.0913, 0.1327},
	    {490, 0.0454, 0.2950}, {500, 0.0082, 0.5384}, {510, 0.0139, 0.7502}, {520, 0.0743, 0.8338},
	    {530, 0.1547, 0.8059}, {540, 0.2296, 0.7543}, {550, 0.3016, 0.6923}, {560, 0.3731, 0.6245},
	    {570, 0.4441, 0.5547}, {580, 0.5125, 0.4866}, {590, 0.5752, 0.4242}, {600, 0.6270, 0.3725},
	    {610, 0.6658, 0.3340}, {620, 0.6915, 0.3083}, {630, 0.7079, 0.2920}, {640, 0.7190, 0.2809},
	    {650, 0.7260, 0.2740}, {660, 0.7300, 0.2700}, {680, 0.7334, 0.2666}, {700, 0.7347, 0.2653},
	};
	const std::vector<FRow> Rows = ReadObserver();
	for (const FPublished& Point : Published)
	{
		const FRow& Row = Rows.at(static_cast<std::size_t>((Point.Nm - 380.0) / 5.0));
		ASSERT_EQ(Row.Nm, Point.Nm);
		const double Sum = Row.X + Row.Y + Row.Z;
		// Half a unit in the fourth decimal, plus rounding slack.
		EXPECT_NEAR(Row.X / Sum, Point.X, 0.00005 + 1e-9) << Point.Nm << " nm";
		EXPECT_NEAR(Row.Y / Sum, Point.Y, 0.00005 + 1e-9) << Point.Nm << " nm";
	}
}

TEST(ObserverData, EqualEnergyWhiteIsAtOneThird)
{
	// The three functions are normalised to equal areas, so summed over the
	// table they give the equal-energy white (1/3, 1/3).
	double X = 0.0, Y = 0.0, Z = 0.0;
	for (const FRow& Row : ReadObserver())
	{
		X += Row.X;
		Y += Row.Y;
		Z += Row.Z;
	}
	EXPECT_NEAR(X / (X + Y + Z), 1.0 / 3.0, 1e-5);
	EXPECT_NEAR(Y / (X + Y + Z), 1.0 / 3.0, 1e-5);
	EXPECT_NEAR(Y, 21.371, 0.001) << "the 5 nm sum of y-bar";
}
