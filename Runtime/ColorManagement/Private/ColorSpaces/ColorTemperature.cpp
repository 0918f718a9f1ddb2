#include "ColorSpace.h"

#include "Kernels/RowVector.h"

namespace Vesk::Color
{

FLinearColor FColorSpace::MakeFromColorTemperature(float Temperature) const
{
	// The chromaticity is computed in single precision, every operation
	// rounded to float in the order written: these exact bits are part of the
	// contract, so no operation may be widened, fused or reordered.

	// Clamp to the approximation's range [1000, 15000] K, upper bound first;
	// a NaN fails the first comparison and becomes 15000.
	float T = Temperature < 15000.0f ? Temperature : 15000.0f;
	T = T > 1000.0f ? T : 1000.0f;

	// Krystek's rational approximation of the Planckian locus in CIE 1960
	// UCS (u, v), his coefficients rounded to single precision.
	const float NumeratorU = (1.2864122e-07f * T) * T + (0.00015411826f * T + 0.86011773f);
	const float DenominatorU = (7.0814514e-07f * T) * T + (0.0008424202f * T + 1.0f);
	const float U = NumeratorU / DenominatorU;

	const float NumeratorV = (4.2048168e-08f * T) * T + (4.2280626e-05f * T + 0.31739873f);
	const float DenominatorV = (1.6145606e-07f * T) * T + (-2.8974182e-05f * T + 1.0f);
	const float V = NumeratorV / DenominatorV;

	// CIE 1960 (u, v) to CIE 1931 (x, y).
	const float Denominator = ((U + U) + (-8.0f * V)) + 4.0f;
	const float X = (3.0f * U) / Denominator;
	const float Y = (V + V) / Denominator;
	const float Z = (1.0f - X) - Y;

	// XYZ with luminance 1, in double: X and Z are scaled by the reciprocal
	// of y (not divided by y; the two can differ in the last bit).
	const double Reciprocal = 1.0 / static_cast<double>(Y);
	const Math::TVector<double> XYZ = {static_cast<double>(X) * Reciprocal, 1.0, static_cast<double>(Z) * Reciprocal};

	const Math::TVector<double> Rgb = Private::MultiplyRowVector(XYZ, XYZToRgb);
	return FLinearColor(static_cast<float>(Rgb.X), static_cast<float>(Rgb.Y), static_cast<float>(Rgb.Z), 1.0f);
}

}  // namespace Vesk::Color
