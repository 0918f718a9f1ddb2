// The module's one way of inverting a matrix.
#pragma once

#include "Math/Matrix.h"

namespace Vesk::Color::Private
{

/// The inverse of Matrix, or the identity when every element of its upper-left
/// 3x3 block has a magnitude of at most 1e-8 (the float 1e-8 widened to
/// double, 9.99999993922529e-9). A NaN element fails that test, so such a
/// matrix goes to FMath::MatrixInverse, whose return value is not examined.
Math::TMatrix<double> InverseWithIdentityFallback(const Math::TMatrix<double>& Matrix);

}  // namespace Vesk::Color::Private
