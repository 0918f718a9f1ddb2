// 4x4 matrix of the host's math library, and the two matrix operations the
// color code relies on (inverse and product).
#pragma once

#include "CoreExport.h"

namespace Vesk::Math
{

/// A 4x4 matrix stored row-major and addressed M[row][column].
///
/// The color code uses the row-vector convention: v' = v x M, so row i says
/// how input component i contributes to each output component.
template <typename T>
struct TMatrix
{
	T M[4][4];

	/// The 4x4 identity.
	static const TMatrix Identity;
};

template <typename T>
inline const TMatrix<T> TMatrix<T>::Identity = {{
    {T(1), T(0), T(0), T(0)},
    {T(0), T(1), T(0), T(0)},
    {T(0), T(0), T(1), T(0)},
    {T(0), T(0), T(0), T(1)},
}};

}  // namespace Vesk::Math

namespace Vesk
{

struct FMath
{
	/// General 4x4 inverse in double precision by cofactors.
	///
	/// Writes the inverse of *Src to *Dst and returns true when the determinant
	/// is finite and non-zero. When the determinant is exactly zero (a singular
	/// matrix) it writes the identity to *Dst and returns false. When the
	/// determinant is not finite (NaN or infinite elements) it writes what the
	/// IEEE arithmetic gives (typically NaN elements) and returns false.
	/// Dst and Src may point to the same matrix.
	VESK_CORE_API static bool MatrixInverse(Math::TMatrix<double>* Dst, const Math::TMatrix<double>* Src);
};

/// *Result = *A x *B. Each element is summed in column order
/// ((a0*b0 + a1*b1) + a2*b2) + a3*b3. Result may alias either operand.
VESK_CORE_API void VectorMatrixMultiply(Math::TMatrix<double>* Result, const Math::TMatrix<double>* A,
                                        const Math::TMatrix<double>* B);

}  // namespace Vesk
