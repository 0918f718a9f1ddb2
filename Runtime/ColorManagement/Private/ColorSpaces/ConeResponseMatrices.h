// Cone-response matrices of the von Kries chromatic adaptation.
#pragma once

#include <iterator>

#include "ColorSpaceTransform.h"
#include "Math/Matrix.h"

namespace Vesk::Color::Private
{

// XYZ to cone responses, in the module's row-vector form:
// (X, Y, Z, 0) x M = (rho, gamma, beta, 0).
//
// Both matrices are published for column vectors (LMS = M * XYZ). Each
// upper-left 3x3 block below is the transpose of the published one: column j
// here is row j there. Taking the published layout as it stands would make
// the adaptation matrix come out with rows and columns exchanged (and it
// would still map the source white onto the target white, so only the
// figures of a known pair of whites show the mistake).
//
// Row 3 and column 3 are those of the identity. Indexed by the method's
// value minus one: Bradford, then CAT02.
inline constexpr Math::TMatrix<double> ConeResponseMatrices[] = {
    // Bradford
    {{
        {0.8951, -0.7502, 0.0389, 0.0},
        {0.2664, 1.7135, -0.0685, 0.0},
        {-0.1614, 0.0367, 1.0296, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }},
    // CAT02, the adaptation matrix of CIECAM02 (CIE 159:2004)
    {{
        {0.7328, -0.7036, 0.0030, 0.0},
        {0.4296, 1.6975, 0.0136, 0.0},
        {-0.1624, 0.0061, 0.9834, 0.0},
        {0.0, 0.0, 0.0, 1.0},
    }},
};

static_assert(std::size(ConeResponseMatrices) == static_cast<unsigned>(EChromaticAdaptationMethod::CAT02),
              "one cone-response matrix per adapting method, starting at Bradford = 1");

}  // namespace Vesk::Color::Private
