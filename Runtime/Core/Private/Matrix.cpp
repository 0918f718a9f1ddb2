#include "Math/Matrix.h"

namespace Vesk
{

bool FMath::MatrixInverse(Math::TMatrix<double>* Dst, const Math::TMatrix<double>* Src)
{
	const double(&M)[4][4] = Src->M;

	// 2x2 minors of rows 0-1 (S) and rows 2-3 (C); the determinant and every
	// cofactor are built from these, Laplace expansion along row pairs.
	const double S0 = M[0][0] * M[1][1] - M[1][0] * M[0][1];
	const double S1 = M[0][0] * M[1][2] - M[1][0] * M[0][2];
	const double S2 = M[0][0] * M[1][3] - M[1][0] * M[0][3];
	const double S3 = M[0][1] * M[1][2] - M[1][1] * M[0][2];
	const double S4 = M[0][1] * M[1][3] - M[1][1] * M[0][3];
	const double S5 = M[0][2] * M[1][3] - M[1][2] * M[0][3];

	const double C5 = M[2][2] * M[3][3] - M[3][2] * M[2][3];
	const double C4 = M[2][1] * M[3][3] - M[3][1] * M[2][3];
	const double C3 = M[2][1] * M[3][2] - M[3][1] * M[2][2];
	const double C2 = M[2][0] * M[3][3] - M[3][0] * M[2][3];
	const double C1 = M[2][0] * M[3][2] - M[3][0] * M[2][2];
	const double C0 = M[2][0] * M[3][1] - M[3][0] * M[2][1];

	const double Det = S0 * C5 - S1 * C4 + S2 * C3 + S3 * C2 - S4 * C1 + S5 * C0;

	if (Det == 0.0)
	{
		*Dst = Math::TMatrix<double>::Identity;
		return false;
	}

	const double R = 1.0 / Det;
	Math::TMatrix<double> Out;
	Out.M[0][0] = (M[1][1] * C5 - M[1][2] * C4 + M[1][3] * C3) * R;
	Out.M[0][1] = (-M[0][1] * C5 + M[0][2] * C4 - M[0][3] * C3) * R;
	Out.M[0][2] = (M[3][1] * S5 - M[3][2] * S4 + M[3][3] * S3) * R;
	Out.M[0][3] = (-M[2][1] * S5 + M[2][2] * S4 - M[2][3] * S3) * R;

	Out.M[1][0] = (-M[1][0] * C5 + M[1][2] * C2 - M[1][3] * C1) * R;
	Out.M[1][1] = (M[0][0] * C5 - M[0][2] * C2 + M[0][3] * C1) * R;
	Out.M[1][2] = (-M[3][0] * S5 + M[3][2] * S2 - M[3][3] * S1) * R;
	Out.M[1][3] = (M[2][0] * S5 - M[2][2] * S2 + M[2][3] * S1) * R;

	Out.M[2][0] = (M[1][0] * C4 - M[1][1] * C2 + M[1][3] * C0) * R;
	Out.M[2][1] = (-M[0][0] * C4 + M[0][1] * C2 - M[0][3] * C0) * R;
	Out.M[2][2] = (M[3][0] * S4 - M[3][1] * S2 + M[3][3] * S0) * R;
	Out.M[2][3] = (-M[2][0] * S4 + M[2][1] * S2 - M[2][3] * S0) * R;

	Out.M[3][0] = (-M[1][0] * C3 + M[1][1] * C1 - M[1][2] * C0) * R;
	Out.M[3][1] = (M[0][0] * C3 - M[0][1] * C1 + M[0][2] * C0) * R;
	Out.M[3][2] = (-M[3][0] * S3 + M[3][1] * S1 - M[3][2] * S0) * R;
	Out.M[3][3] = (M[2][0] * S3 - M[2][1] * S1 + M[2][2] * S0) * R;

	*Dst = Out;
	return Det - Det == 0.0;  // false for an infinite or NaN determinant
}

void VectorMatrixMultiply(Math::TMatrix<double>* Result, const Math::TMatrix<double>* A, const Math::TMatrix<double>* B)
{
	Math::TMatrix<double> Out;
	for (int Row = 0; Row < 4; ++Row)
	{
		for (int Col = 0; Col < 4; ++Col)
		{
			Out.M[Row][Col] =
			    ((A->M[Row][0] * B->M[0][Col] + A->M[Row][1] * B->M[1][Col]) + A->M[Row][2] * B->M[2][Col]) +
			    A->M[Row][3] * B->M[3][Col];
		}
	}
	*Result = Out;
}

}  // namespace Vesk
