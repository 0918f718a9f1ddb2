// The adaptation matrix between two white points, checked against published
// figures and against an independent reference written here in the
// column-vector form in which Bradford and CAT02 are published.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ColorSpaceTransform.h"
#include "MatrixExpectations.h"
#include "TestSupport.h"

using namespace Vesk;
using Color::EChromaticAdaptationMethod;
using Color::FColorSpaceTransform;
using Math::TMatrix;
using Math::TVector;
using VeskTest::WhiteXYZ;

namespace
{
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const TVector<double> D65 = WhiteXYZ(0.3127, 0.329);
const TVector<double> AcesWhite = WhiteXYZ(0.32168, 0.33767);
const TVector<double> D50 = WhiteXYZ(0.3457, 0.3585);
const TVector<double> IlluminantA = WhiteXYZ(0.44757, 0.40745);
const TVector<double> IlluminantE = WhiteXYZ(1.0 / 3.0, 1.0 / 3.0);
const TVector<double> DCIWhite = WhiteXYZ(0.314, 0.351);

TMatrix<double> Adapt(const TVector<double>& Source, const TVector<double>& Target, EChromaticAdaptationMethod Method)
{
	return FColorSpaceTransform::CalcChromaticAdaptionMatrix(Source, Target, Method);
}

// The matrices as published, for column vectors: LMS = M * XYZ.
using F3x3 = double[3][3];
constexpr F3x3 PublishedBradford = {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
constexpr F3x3 PublishedCAT02 = {{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};

void Invert3x3(const F3x3& M, F3x3& Out)
{
	const double Det = M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) -
	                   M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
	                   M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
	for (int I = 0; I < 3; ++I)
		for (int J = 0; J < 3; ++J)
		{
			// Adjugate: cofactor of element [J][I].
			const int R0 = (J + 1) % 3, R1 = (J + 2) % 3, C0 = (I + 1) % 3, C1 = (I + 2) % 3;
			Out[I][J] = (M[R0][C0] * M[R1][C1] - M[R0][C1] * M[R1][C0]) / Det;
		}
}

// Column-vector von Kries: XYZ' = M^-1 * diag(LMS_T / LMS_S) * M * XYZ.
void ColumnVectorAdaptation(const F3x3& M, const TVector<double>& S, const TVector<double>& T, F3x3& Out)
{
	const double SourceXYZ[3] = {S.X, S.Y, S.Z}, TargetXYZ[3] = {T.X, T.Y, T.Z};
	double Scale[3];
	for (int I = 0; I < 3; ++I)
	{
		double LmsS = 0, LmsT = 0;
		for (int K = 0; K < 3; ++K)
		{
			LmsS += M[I][K] * SourceXYZ[K];
			LmsT += M[I][K] * TargetXYZ[K];
		}
		Scale[I] = LmsT / LmsS;
	}
	F3x3 Inverse;
	Invert3x3(M, Inverse);
	for (int I = 0; I < 3; ++I)
		for (int J = 0; J < 3; ++J)
		{
			Out[I][J] = 0;
			for (int K = 0; K < 3; ++K)
				Out[I][J] += Inverse[I][K] * Scale[K] * M[K][J];
		}
}

struct FWhitePair
{
	const char* Name;
	TVector<double> Source;
	TVector<double> Target;
};

const FWhitePair WhitePairs[] = {
    {"D65 to ACES", D65, AcesWhite}, {"ACES to D65", AcesWhite, D65},
    {"D65 to D50", D65, D50},        {"A to D65", IlluminantA, D65},
    {"D50 to E", D50, IlluminantE},  {"DCI to D65", DCIWhite, D65},
    {"same white", D65, D65},        {"unequal luminance", {0.5, 0.4, 0.3}, {0.9, 1.1, 0.7}},
};

const EChromaticAdaptationMethod AdaptingMethods[] = {EChromaticAdaptationMethod::Bradford,
                                                      EChromaticAdaptationMethod::CAT02};
}  // namespace

TEST(ChromaticAdaptation, NonAdaptingMethodsReturnExactIdentity)
{
	const TVector<double> Whites[][2] = {
	    {D65, AcesWhite},
	    {{0, 0, 0}, {0, 0, 0}},
	    {{NaN, NaN, NaN}, D65},
	    {D65, {NaN, 1, std::numeric_limits<double>::infinity()}},
	};
	for (const uint8 Value : {uint8(0), uint8(3), uint8(4), uint8(255)})
	{
		for (const auto& Pair : Whites)
		{
			SCOPED_TRACE(testing::Message() << "method value " << int(Value));
			VeskTest::ExpectMatrixBitsEqualAnyNaN(
			    TMatrix<double>::Identity, Adapt(Pair[0], Pair[1], static_cast<EChromaticAdaptationMethod>(Value)));
		}
	}
}

TEST(ChromaticAdaptation, D65ToAcesWhiteFigures)
{
	// Published to four decimals: half a unit in the fourth place.
	constexpr double Tolerance = 5e-5;
	struct FCase
	{
		EChromaticAdaptationMethod Method;
		VeskTest::FRows Expected;
	};
	const FCase Cases[] = {
	    {EChromaticAdaptationMethod::Bradford,
	     {{1.0130, 0.0077, -0.0028, 0}, {0.0061, 0.9982, 0.0047, 0}, {-0.0150, -0.0050, 0.9245, 0}, {0, 0, 0, 1}}},
	    {EChromaticAdaptationMethod::CAT02,
	     {{1.0120, 0.0058, -0.0003, 0}, {0.0080, 1.0014, -0.0010, 0}, {-0.0158, -0.0063, 0.9276, 0}, {0, 0, 0, 1}}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << "method " << int(Case.Method));
		const TMatrix<double> Result = Adapt(D65, AcesWhite, Case.Method);
		VeskTest::ExpectRowsNear(Case.Expected, Result, Tolerance);
		// The figures are far from symmetric, so the matrix that the published
		// column-vector layout would give (this one transposed) is rejected.
		EXPECT_FALSE(VeskTest::TransposeIsNear(Case.Expected, Result, Tolerance));
	}
}

TEST(ChromaticAdaptation, MatchesColumnVectorReference)
{
	// Our row-vector result must be the transpose of the column-vector
	// adaptation built from the matrices exactly as published.
	for (const EChromaticAdaptationMethod Method : AdaptingMethods)
	{
		const F3x3& Published = Method == EChromaticAdaptationMethod::Bradford ? PublishedBradford : PublishedCAT02;
		for (const FWhitePair& Pair : WhitePairs)
		{
			SCOPED_TRACE(testing::Message() << Pair.Name << ", method " << int(Method));
			F3x3 Reference;
			ColumnVectorAdaptation(Published, Pair.Source, Pair.Target, Reference);
			const TMatrix<double> Result = Adapt(Pair.Source, Pair.Target, Method);
			// Two inverses and a few products apart: well inside 1e-12.
			for (int I = 0; I < 3; ++I)
			{
				for (int J = 0; J < 3; ++J)
					EXPECT_NEAR(Reference[J][I], Result.M[I][J], 1e-12) << "[" << I << "][" << J << "]";
				EXPECT_NEAR(0.0, Result.M[I][3], 1e-12);
				EXPECT_NEAR(0.0, Result.M[3][I], 1e-12);
			}
			EXPECT_NEAR(1.0, Result.M[3][3], 1e-12);
		}
	}
}

TEST(ChromaticAdaptation, SourceWhiteMapsToTargetWhite)
{
	for (const EChromaticAdaptationMethod Method : AdaptingMethods)
	{
		for (const FWhitePair& Pair : WhitePairs)
		{
			SCOPED_TRACE(testing::Message() << Pair.Name << ", method " << int(Method));
			const TMatrix<double> Result = Adapt(Pair.Source, Pair.Target, Method);
			const double In[4] = {Pair.Source.X, Pair.Source.Y, Pair.Source.Z, 0.0};
			const double Expected[4] = {Pair.Target.X, Pair.Target.Y, Pair.Target.Z, 0.0};
			for (int J = 0; J < 4; ++J)
			{
				double Out = 0;
				for (int I = 0; I < 4; ++I)
					Out += In[I] * Result.M[I][J];
				EXPECT_NEAR(Expected[J], Out, 1e-12) << "component " << J;
			}
		}
	}
}

TEST(ChromaticAdaptation, EqualWhitesGiveIdentityOnlyToRounding)
{
	// No shortcut for equal whites here: M x M^-1, close to the identity.
	for (const EChromaticAdaptationMethod Method : AdaptingMethods)
	{
		const TMatrix<double> Result = Adapt(D65, D65, Method);
		for (int I = 0; I < 4; ++I)
			for (int J = 0; J < 4; ++J)
				EXPECT_NEAR(I == J ? 1.0 : 0.0, Result.M[I][J], 1e-14);
	}
}

TEST(ChromaticAdaptation, ZeroSourceWhiteGivesNonFiniteWithoutReport)
{
	VeskTest::FAssertionRecorder Recorder;
	const uint64 ReportsBefore = FDebug::GetReportCount();
	for (const EChromaticAdaptationMethod Method : AdaptingMethods)
	{
		const TMatrix<double> Result = Adapt({0, 0, 0}, D65, Method);
		for (int I = 0; I < 3; ++I)
			for (int J = 0; J < 3; ++J)
				EXPECT_FALSE(std::isfinite(Result.M[I][J])) << "[" << I << "][" << J << "]";
	}
	EXPECT_EQ(0u, Recorder.Count());
	EXPECT_EQ(ReportsBefore, FDebug::GetReportCount());
}
