// Inputs that reach every branch of the transfer curves: the joints and
// special values (signed zeros, infinities, NaNs with a payload and
// signalling, the extremes of the float range), then sweeps over both signs
// and from far below zero to beyond the PQ peak.
#pragma once

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <vector>

namespace VeskTest
{

inline const float PayloadNaN = std::bit_cast<float>(std::uint32_t{0x7fc12345});
inline const float SignallingNaN = std::bit_cast<float>(std::uint32_t{0x7f800001});

inline std::vector<float> CurveJointsAndSweeps()
{
	constexpr float Inf = std::numeric_limits<float>::infinity();
	std::vector<float> V = {0.0f,      -0.0f,        Inf,          -Inf,     PayloadNaN,   SignallingNaN, FLT_MIN,
	                        FLT_MAX,   FLT_TRUE_MIN, 0.003130805f, 0.04045f, 0.088251285f, 0.01125f,      0.16736099f,
	                        0.010591f, 0.14965783f,  0.0730597f,   0.01f,    0.181f,       -0.01f,        10000.0f};
	for (float X = -3.0f; X < 3.0f; X += 0.0137f)
		V.push_back(X);
	for (float X = 1e-7f; X < 3e4f; X *= 1.07f)
		V.push_back(X);
	return V;
}

}  // namespace VeskTest
