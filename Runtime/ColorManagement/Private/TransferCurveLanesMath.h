// Power and logarithm over lanes of floats, for the lane curves of
// TransferCurveLanes.h. Included by it (once per instruction-set file, under
// that file's VESK_LANES_TARGET); internal linkage throughout.
//
// PowLanes and LogLanes give, in every active lane, the bits of the scalar
// function the curves call; inactive lanes are left undefined.
#ifndef VESK_LANES_TARGET
#	error "define VESK_LANES_TARGET before including TransferCurveLanesMath.h"
#endif

#include <math.h>

#include <cstdint>

namespace Vesk::Color::Private
{
namespace
{
namespace CurveLanes
{

/// Vectors of Width lanes (the compiler's generic vector types: lane-wise
/// operators, comparisons giving -1 or 0 per lane).
template <int Width>
struct TLanes
{
	typedef float Float __attribute__((vector_size(4 * Width)));
	typedef std::int32_t Int __attribute__((vector_size(4 * Width)));
	typedef double Double __attribute__((vector_size(8 * Width)));
	typedef std::int64_t Long __attribute__((vector_size(8 * Width)));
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
			Result[Lane] = powf(X[Lane], Y[Lane]);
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
			Result[Lane] = logf(X[Lane]);
		}
	}
	return Result;
}

}  // namespace CurveLanes
}  // namespace
}  // namespace Vesk::Color::Private
