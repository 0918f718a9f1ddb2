#include "ColorSpaces/MatrixInverse.h"

#include <cmath>

namespace Vesk::Color::Private
{

Math::TMatrix<double> InverseWithIdentityFallback(const Math::TMatrix<double>& Matrix)
{
	// The threshold is a float literal on purpose: it is compared after
	// widening, so the exact value is 9.99999993922529e-9, not 1e-8.
	constexpr double Threshold = static_cast<double>(1.e-8f);

	bool bNearlyZero = true;
	for (int Row = 0; Row < 3; ++Row)
	{
		for (int Col = 0; Col < 3; ++Col)
		{
			// Written as "not <=" would let NaN through; a NaN fails here.
			bNearlyZero = bNearlyZero && std::fabs(Matrix.M[Row][Col]) <= Threshold;
		}
	}
	if (bNearlyZero)
	{
		return Math::TMatrix<double>::Identity;
	}

	Math::TMatrix<double> Inverse;
	FMath::MatrixInverse(&Inverse, &Matrix);
	return Inverse;
}

}  // namespace Vesk::Color::Private
