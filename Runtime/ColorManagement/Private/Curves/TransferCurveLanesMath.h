// The power and natural logarithm of the lane curves (TransferCurveLanes.h):
// PowLanes, ExpLanes (a power of one base) and LogLanes give, in every active
// lane, the bits of CurvePow and CurveLog (TransferCurveMath.h); inactive
// lanes are left undefined.
//
// On the correctly rounded functions they are the vector port of their fast
// path (CorrectlyRoundedMathLanes.h). On the C library's powf and logf
// (VESK_COLOR_LIBM_CURVES), whose vector forms would round differently, the
// span curves run the scalar loops instead (SimdPath.cpp); the lane forms
// here then call the scalar function per lane, only so that every path still
// builds.
#ifndef VESK_LANES_TARGET
#	error "define VESK_LANES_TARGET before including TransferCurveLanesMath.h"
#endif

#include "Curves/TransferCurveMath.h"

#if !VESK_COLOR_LIBM_CURVES
#	include "CorrectlyRounded/CorrectlyRoundedMathLanes.h"
#else
#	include <cstdint>

namespace Vesk::Color::Private
{
namespace
{
namespace CurveLanes
{

template <int Width>
struct TLanes
{
	typedef float Float __attribute__((vector_size(4 * Width)));
	typedef std::int32_t Int __attribute__((vector_size(4 * Width)));
};

template <int Width>
VESK_LANES_TARGET __attribute__((always_inline)) inline typename TLanes<Width>::Float
PowLanes(typename TLanes<Width>::Float X, typename TLanes<Width>::Float Y, typename TLanes<Width>::Int Active)
{
	typename TLanes<Width>::Float Result{};
	for (int Lane = 0; Lane < Width; ++Lane)
	{
		if (Active[Lane])
		{
			Result[Lane] = CurvePow(X[Lane], Y[Lane]);
		}
	}
	return Result;
}

template <int Width>
VESK_LANES_TARGET __attribute__((always_inline)) inline typename TLanes<Width>::Float
LogLanes(typename TLanes<Width>::Float X, typename TLanes<Width>::Int Active)
{
	typename TLanes<Width>::Float Result{};
	for (int Lane = 0; Lane < Width; ++Lane)
	{
		if (Active[Lane])
		{
			Result[Lane] = CurveLog(X[Lane]);
		}
	}
	return Result;
}

template <int Width>
VESK_LANES_TARGET __attribute__((always_inline)) inline typename TLanes<Width>::Float
ExpLanes(float Base, typename TLanes<Width>::Float Y, typename TLanes<Width>::Int Active)
{
	return PowLanes<Width>(typename TLanes<Width>::Float{} + Base, Y, Active);
}

}  // namespace CurveLanes
}  // namespace
}  // namespace Vesk::Color::Private
#endif
