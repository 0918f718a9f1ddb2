#include "ColorSpaceTransform.h"

#include "ColorSpaces/ConeResponseMatrices.h"
#include "ColorSpaces/MatrixInverse.h"
#include "Kernels/RowVector.h"

namespace Vesk::Color
{

using Math::TMatrix;
using Math::TVector;

TMatrix<double> FColorSpaceTransform::CalcChromaticAdaptionMatrix(TVector<double> SourceWhite,
                                                                  TVector<double> TargetWhite,
                                                                  EChromaticAdaptationMethod Method)
{
	const TMatrix<double>* ConeResponse = nullptr;
	switch (Method)
	{
	case EChromaticAdaptationMethod::None: break;
	case EChromaticAdaptationMethod::Bradford:
	case EChromaticAdaptationMethod::CAT02:
		ConeResponse = &Private::ConeResponseMatrices[static_cast<uint8>(Method) - 1];
		break;
	}
	if (ConeResponse == nullptr)
	{
		// None and every value above CAT02: no adaptation, whatever the whites.
		return TMatrix<double>::Identity;
	}
	const TMatrix<double>& M = *ConeResponse;

	// Von Kries: to cone space, scale each response by target over source,
	// back to XYZ. A zero source response gives an infinite or NaN scale,
	// carried into the result as IEEE arithmetic makes it.
	const TVector<double> SourceCone = Private::MultiplyRowVector(SourceWhite, M);
	const TVector<double> TargetCone = Private::MultiplyRowVector(TargetWhite, M);

	TMatrix<double> Scale = TMatrix<double>::Identity;
	Scale.M[0][0] = TargetCone.X / SourceCone.X;
	Scale.M[1][1] = TargetCone.Y / SourceCone.Y;
	Scale.M[2][2] = TargetCone.Z / SourceCone.Z;

	const TMatrix<double> InverseM = Private::InverseWithIdentityFallback(M);

	// Row vectors apply left to right: XYZ x M (to cones) x Scale x M^-1.
	TMatrix<double> Result;
	VectorMatrixMultiply(&Result, &M, &Scale);
	VectorMatrixMultiply(&Result, &Result, &InverseM);
	return Result;
}

}  // namespace Vesk::Color
