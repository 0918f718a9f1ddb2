// The span loops of the transfer curves on each instruction-set path. Every
// table is indexed like TransferCurveTable and gives, element for element,
// the bits of the scalar curves (TransferSpanTable, the scalar path).
#pragma once

#include <array>

#include "Kernels/MatrixKernels.h"
#include "Kernels/TransferSpanCurves.h"

namespace Vesk::Color::Private
{

using FTransferSpanTable = std::array<FTransferSpanCurves, static_cast<unsigned>(EEncoding::Max)>;

#if VESK_COLOR_X86_KERNELS
extern const FTransferSpanTable TransferSpanTableSSE2;    ///< four lanes
extern const FTransferSpanTable TransferSpanTableAVX2;    ///< eight lanes
extern const FTransferSpanTable TransferSpanTableAVX512;  ///< sixteen lanes (AVX-512F and VL)
#endif

/// The table of the path in effect (see SimdPath.h).
const FTransferSpanTable& GetTransferSpanTable();

}  // namespace Vesk::Color::Private
