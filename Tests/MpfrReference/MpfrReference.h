// Correctly rounded single-precision references for the logarithm and the
// power, for checking the library's CrLogf and CrPowf.
//
// MpfrLogf and MpfrPowf ask MPFR for the float nearest the exact value
// (ties to even, subnormals, overflow and the C special cases included).
// They are exact but slow (microseconds). ReferenceLogf and ReferencePowf
// give the same results faster: they evaluate in double with the C
// library's log and pow, trust that result only to a relative 2^-40 (some
// four thousand times its documented error), and ask MPFR whenever a float
// rounding boundary lies that close. The C special cases (a NaN, infinite
// or zero result, infinite or NaN arguments) are taken from the double
// function, whose rules are the same as the float one's.
#pragma once

#include <cstdint>

namespace VeskReference
{

float MpfrLogf(float X);
float MpfrPowf(float X, float Y);

/// NearBoundary, when given, is set when the double evaluation lies within
/// 2^-36 of a float rounding boundary (candidates for the hardest cases).
float ReferenceLogf(float X, bool* NearBoundary = nullptr);
float ReferencePowf(float X, float Y, bool* NearBoundary = nullptr);

/// How close the exact ln x or x^y is to the midpoint between two floats,
/// in units of the float's last place (0.5 means exactly on a float, 0 on
/// the midpoint); from a 160-bit MPFR evaluation. Negative when the value is
/// not a finite nonzero number.
double MpfrLogfMidpointDistance(float X);
double MpfrPowfMidpointDistance(float X, float Y);

/// True when both are NaN or their bits are equal.
inline bool SameFloat(float A, float B)
{
	return (A != A && B != B) || __builtin_bit_cast(std::uint32_t, A) == __builtin_bit_cast(std::uint32_t, B);
}

}  // namespace VeskReference
