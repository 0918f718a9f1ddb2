// Row vector (X, Y, Z, 0) times a matrix of the row-vector convention.
#pragma once

#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Vesk::Color::Private
{

/// The first three components of (V.X, V.Y, V.Z, 0) x M, each summed in row
/// order: ((X * M[0][j] + Y * M[1][j]) + Z * M[2][j]) + 0 * M[3][j]. The last
/// term is formed like the others, so a non-finite M[3][j] still makes NaN and
/// a sum of -0 becomes +0, exactly as in a full four-component product.
inline Math::TVector<double> MultiplyRowVector(const Math::TVector<double>& V, const Math::TMatrix<double>& M)
{
	Math::TVector<double> Result;
	Result.X = ((V.X * M.M[0][0] + V.Y * M.M[1][0]) + V.Z * M.M[2][0]) + 0.0 * M.M[3][0];
	Result.Y = ((V.X * M.M[0][1] + V.Y * M.M[1][1]) + V.Z * M.M[2][1]) + 0.0 * M.M[3][1];
	Result.Z = ((V.X * M.M[0][2] + V.Y * M.M[1][2]) + V.Z * M.M[2][2]) + 0.0 * M.M[3][2];
	return Result;
}

}  // namespace Vesk::Color::Private
