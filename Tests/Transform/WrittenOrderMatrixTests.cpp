// Matrices pinned bit for bit against the written-order reference of
// WrittenOrderMatrices.h, for every standard gamut, a few hand-made spaces,
// and adaptation between several pairs of whites.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "ColorSpaceTransform.h"
#include "TestSupport.h"
#include "WrittenOrderMatrices.h"

using namespace Vesk;
using Color::EChromaticAdaptationMethod;
using Color::EColorSpace;
using Color::FColorSpace;
using Color::FColorSpaceTransform;
using Math::TMatrix;
using Math::TVector;
using Math::TVector2;
namespace WrittenOrder = VeskTest::WrittenOrder;

namespace
{

void ExpectSameBits(const TMatrix<double>& Expected, const TMatrix<double>& Actual)
{
	for (int I = 0; I < 4; ++I)
	{
		for (int J = 0; J < 4; ++J)
		{
			EXPECT_DOUBLE_BITS(Expected.M[I][J], Actual.M[I][J]) << "[" << I << "][" << J << "]";
		}
	}
}

WrittenOrder::FXy XyOf(const FColorSpace& Space)
{
	const Color::FColorSpaceChromaticities C = Space.GetChromaticities();
	WrittenOrder::FXy Out;
	for (int I = 0; I < 4; ++I)
	{
		Out.X[I] = C[I].X;
		Out.Y[I] = C[I].Y;
	}
	return Out;
}

// The cone matrices as published for column vectors (CIE 159:2004 for
// CAT02), transposed here into the row-vector form.
TMatrix<double> ConeMatrix(EChromaticAdaptationMethod Method)
{
	const double Bradford[3][3] = {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}};
	const double Cat02[3][3] = {{0.7328, 0.4296, -0.1624}, {-0.7036, 1.6975, 0.0061}, {0.0030, 0.0136, 0.9834}};
	const double(&Published)[3][3] = Method == EChromaticAdaptationMethod::Bradford ? Bradford : Cat02;
	TMatrix<double> M = TMatrix<double>::Identity;
	for (int I = 0; I < 3; ++I)
	{
		for (int J = 0; J < 3; ++J)
		{
			M.M[I][J] = Published[J][I];
		}
	}
	return M;
}

std::vector<FColorSpace> Spaces()
{
	std::vector<FColorSpace> Out;
	for (int Value = 1; Value < int(EColorSpace::Max); ++Value)
	{
		Out.emplace_back(EColorSpace(Value));
	}
	// Hand-made: a wide space with a white far from D65, and one whose
	// primaries have large z.
	Out.emplace_back(TVector2<double>{0.7347, 0.2653}, TVector2<double>{0.1152, 0.8264},
	                 TVector2<double>{0.1566, 0.0177}, TVector2<double>{0.3457, 0.3585});
	Out.emplace_back(TVector2<double>{0.6, 0.3}, TVector2<double>{0.25, 0.45}, TVector2<double>{0.1, 0.02},
	                 TVector2<double>{0.28, 0.29});
	return Out;
}

TEST(WrittenOrderMatrices, EverySpaceHasTheReferenceMatricesBitForBit)
{
	for (const FColorSpace& Space : Spaces())
	{
		SCOPED_TRACE(testing::Message() << "red x " << Space.GetChromaticities()[0].X);
		const TMatrix<double> Expected = WrittenOrder::RgbToXYZ(XyOf(Space));
		ExpectSameBits(Expected, Space.GetRgbToXYZ());
		ExpectSameBits(Expected, Space.CalcRgbToXYZ());
		ExpectSameBits(WrittenOrder::Inverse(Expected), Space.GetXYZToRgb());
	}
}

TEST(WrittenOrderMatrices, AdaptationBetweenPairsOfWhitesBitForBit)
{
	const TVector<double> Whites[] = {
	    {0.3127 / 0.3290, 1.0, ((1.0 - 0.3127) - 0.3290) / 0.3290},       // D65
	    {0.3457 / 0.3585, 1.0, ((1.0 - 0.3457) - 0.3585) / 0.3585},       // D50
	    {0.32168 / 0.33767, 1.0, ((1.0 - 0.32168) - 0.33767) / 0.33767},  // ACES
	    {0.314 / 0.351, 1.0, ((1.0 - 0.314) - 0.351) / 0.351},            // DCI
	    {1.0, 1.0, 1.0},                                                  // E
	};
	for (const EChromaticAdaptationMethod Method :
	     {EChromaticAdaptationMethod::Bradford, EChromaticAdaptationMethod::CAT02})
	{
		for (const TVector<double>& Source : Whites)
		{
			for (const TVector<double>& Target : Whites)
			{
				SCOPED_TRACE(testing::Message() << int(Method) << ": " << Source.X << " -> " << Target.X);
				ExpectSameBits(WrittenOrder::Adaptation(Source, Target, ConeMatrix(Method)),
				               FColorSpaceTransform::CalcChromaticAdaptionMatrix(Source, Target, Method));
			}
		}
	}
}

TEST(WrittenOrderMatrices, TransformsBetweenSpacesBitForBit)
{
	const std::vector<FColorSpace> All = Spaces();
	for (const EChromaticAdaptationMethod Method :
	     {EChromaticAdaptationMethod::None, EChromaticAdaptationMethod::Bradford, EChromaticAdaptationMethod::CAT02})
	{
		for (const FColorSpace& Source : All)
		{
			for (const FColorSpace& Target : All)
			{
				const TMatrix<double> SourceToXYZ = WrittenOrder::RgbToXYZ(XyOf(Source));
				const TMatrix<double> XYZToTarget = WrittenOrder::Inverse(WrittenOrder::RgbToXYZ(XyOf(Target)));
				const TVector<double> SourceWhite = WrittenOrder::WhiteOf(SourceToXYZ);
				const TVector<double> TargetWhite = WrittenOrder::WhiteOf(WrittenOrder::RgbToXYZ(XyOf(Target)));
				const bool bSameWhite = std::fabs(SourceWhite.X - TargetWhite.X) <= 1e-7 &&
				                        std::fabs(SourceWhite.Y - TargetWhite.Y) <= 1e-7 &&
				                        std::fabs(SourceWhite.Z - TargetWhite.Z) <= 1e-7;
				const TMatrix<double> Expected =
				    Method == EChromaticAdaptationMethod::None || bSameWhite
				        ? WrittenOrder::Product(SourceToXYZ, XYZToTarget)
				        : WrittenOrder::Product(
				              WrittenOrder::Product(
				                  SourceToXYZ, WrittenOrder::Adaptation(SourceWhite, TargetWhite, ConeMatrix(Method))),
				              XYZToTarget);
				SCOPED_TRACE(testing::Message() << int(Method) << ": " << Source.GetChromaticities()[0].X << " -> "
				                                << Target.GetChromaticities()[0].X);
				ExpectSameBits(Expected, FColorSpaceTransform(Source, Target, Method).GetMatrix());
			}
		}
	}
}

}  // namespace
