// The power and natural logarithm every transfer curve calls.
//
// By default they are the correctly rounded CrPowf and CrLogf, whose result
// is unique, so every curve gives the same bits on every platform and on
// every (scalar or vector) path. Built with VESK_COLOR_LIBM_CURVES they are
// the C library's powf and logf, whose last bits depend on the C library.
#pragma once

#ifndef VESK_COLOR_LIBM_CURVES
#	define VESK_COLOR_LIBM_CURVES 0
#endif

#if VESK_COLOR_LIBM_CURVES
#	include <math.h>
#else
#	include "CorrectlyRounded/CorrectlyRoundedMath.h"
#endif

namespace Vesk::Color::Private
{

/// True when the curves use the C library's powf and logf.
inline constexpr bool CurvesUseLibm = VESK_COLOR_LIBM_CURVES != 0;

inline float CurvePow(float Base, float Exponent)
{
#if VESK_COLOR_LIBM_CURVES
	return powf(Base, Exponent);
#else
	return CrPowf(Base, Exponent);
#endif
}

inline float CurveLog(float Value)
{
#if VESK_COLOR_LIBM_CURVES
	return logf(Value);
#else
	return CrLogf(Value);
#endif
}

}  // namespace Vesk::Color::Private
