// The colors the conversion tests run, and how they compare results.
#pragma once

#include <cstddef>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#include "CurveSamples.h"
#include "Math/LinearColor.h"
#include "TestSupport.h"

namespace VeskTest
{

/// The joints and special values of the curves, sweeps over both signs and
/// up to beyond the PQ peak, and alphas a curve would change. 1300 colors:
/// two whole blocks of the conversion and a partial one.
inline std::vector<Vesk::FLinearColor> ConversionInputs()
{
	constexpr float Inf = std::numeric_limits<float>::infinity();
	const std::vector<float> V = CurveJointsAndSweeps();
	const float Alphas[] = {0.3f, 2.0f, -0.0f, PayloadNaN, SignallingNaN, -Inf, 1.0f};
	std::vector<Vesk::FLinearColor> C;
	for (std::size_t I = 0; C.size() < 1300; ++I)
		C.emplace_back(V[I % V.size()], V[(I * 5 + 2) % V.size()], V[(I * 7 + 1) % V.size()],
		               Alphas[I % std::size(Alphas)]);
	return C;
}

/// How many colors differ in their bits, any NaN matching any NaN: where
/// two operands of one product are NaN, which payload survives depends on
/// the operand order the compiler picked, as between the span and
/// single-color Apply.
inline std::size_t CountColorMismatches(std::span<const Vesk::FLinearColor> Expected,
                                        std::span<const Vesk::FLinearColor> Actual)
{
	std::size_t Mismatches = 0;
	for (std::size_t I = 0; I < Expected.size(); ++I)
		Mismatches += !ColorBitsEqualAnyNaN(Expected[I], Actual[I]);
	return Mismatches;
}

}  // namespace VeskTest
