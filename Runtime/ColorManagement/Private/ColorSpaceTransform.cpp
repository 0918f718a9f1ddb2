#include "ColorSpaceTransform.h"

#include <type_traits>

#include "WhitePoint.h"

namespace Vesk::Color
{

static_assert(std::is_trivially_copyable_v<FColorSpaceTransform> &&
                  sizeof(FColorSpaceTransform) == sizeof(Math::TMatrix<double>),
              "a transform is its matrix and nothing else");

using Math::TMatrix;
using Math::TVector;

FColorSpaceTransform::FColorSpaceTransform(const FColorSpace& Source, const FColorSpace& Target,
                                           EChromaticAdaptationMethod Method)
{
	const TMatrix<double>& SourceToXYZ = Source.GetRgbToXYZ();
	const TMatrix<double>& XYZToTarget = Target.GetXYZToRgb();

	// Every value but None asks for adaptation; values above CAT02 reach the
	// adaptation matrix and get the identity there.
	if (Method != EChromaticAdaptationMethod::None)
	{
		const TVector<double> SourceWhite = Private::CalcWhitePoint(SourceToXYZ);
		const TVector<double> TargetWhite = Private::CalcWhitePoint(Target.GetRgbToXYZ());
		if (!Private::WhitePointsEqual(SourceWhite, TargetWhite))
		{
			const TMatrix<double> Adaptation = CalcChromaticAdaptionMatrix(SourceWhite, TargetWhite, Method);
			// Associated from the left: (SourceToXYZ x Adaptation) x XYZToTarget.
			TMatrix<double> SourceToAdaptedXYZ;
			VectorMatrixMultiply(&SourceToAdaptedXYZ, &SourceToXYZ, &Adaptation);
			VectorMatrixMultiply(&Matrix, &SourceToAdaptedXYZ, &XYZToTarget);
			return;
		}
	}
	VectorMatrixMultiply(&Matrix, &SourceToXYZ, &XYZToTarget);
}

FColorSpaceTransform::FColorSpaceTransform(TMatrix<double> InMatrix) : Matrix(InMatrix) {}

FLinearColor FColorSpaceTransform::Apply(const FLinearColor& Color) const
{
	// Widen once, form all sixteen products in double (zeros included, so an
	// infinite channel meets a zero element and gives NaN), sum each column
	// in row order and round to single precision once per channel.
	const double R = Color.R;
	const double G = Color.G;
	const double B = Color.B;
	const double A = Color.A;
	const double(&M)[4][4] = Matrix.M;
	return FLinearColor(static_cast<float>(((R * M[0][0] + G * M[1][0]) + B * M[2][0]) + A * M[3][0]),
	                    static_cast<float>(((R * M[0][1] + G * M[1][1]) + B * M[2][1]) + A * M[3][1]),
	                    static_cast<float>(((R * M[0][2] + G * M[1][2]) + B * M[2][2]) + A * M[3][2]),
	                    static_cast<float>(((R * M[0][3] + G * M[1][3]) + B * M[2][3]) + A * M[3][3]));
}

}  // namespace Vesk::Color
