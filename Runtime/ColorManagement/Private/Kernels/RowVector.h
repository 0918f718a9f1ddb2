// Row vectors times a matrix of the row-vector convention.
#pragma once

#include "Math/LinearColor.h"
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

/// (R, G, B, A) x M: widened once, all sixteen products formed in double
/// (zeros included, so an infinite channel meets a zero element and gives
/// NaN), each column summed in row order and rounded to single precision once.
inline FLinearColor MultiplyRowColor(const double (&M)[4][4], const FLinearColor& Color)
{
	const double R = static_cast<double>(Color.R);
	const double G = static_cast<double>(Color.G);
	const double B = static_cast<double>(Color.B);
	const double A = static_cast<double>(Color.A);
	return FLinearColor(static_cast<float>(((R * M[0][0] + G * M[1][0]) + B * M[2][0]) + A * M[3][0]),
	                    static_cast<float>(((R * M[0][1] + G * M[1][1]) + B * M[2][1]) + A * M[3][1]),
	                    static_cast<float>(((R * M[0][2] + G * M[1][2]) + B * M[2][2]) + A * M[3][2]),
	                    static_cast<float>(((R * M[0][3] + G * M[1][3]) + B * M[2][3]) + A * M[3][3]));
}

}  // namespace Vesk::Color::Private
