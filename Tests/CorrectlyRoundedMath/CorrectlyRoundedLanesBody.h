// The body of CorrectlyRoundedLanes*.cpp: the including file defines
// VESK_LANES_TARGET, VESK_LANES_WIDTH, VESK_LANES_NAME (the
// FLaneFunctions it defines) and VESK_LANES_NAME_TEXT (its name).
#if !defined(VESK_LANES_TARGET) || !defined(VESK_LANES_WIDTH) || !defined(VESK_LANES_NAME) ||                          \
    !defined(VESK_LANES_NAME_TEXT)
#	error "define VESK_LANES_TARGET, VESK_LANES_WIDTH, VESK_LANES_NAME and VESK_LANES_NAME_TEXT first"
#endif

// As in the library's kernels: wider vectors change the calling convention
// of functions that are all inlined or local here, and GCC 12 warns inside
// its own AVX-512 gather intrinsics.
#if defined(__GNUC__) && !defined(__clang__)
#	pragma GCC diagnostic push
#	pragma GCC diagnostic ignored "-Wpsabi"
#	pragma GCC diagnostic ignored "-Wuninitialized"
#	pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <cstring>

#include "CorrectlyRounded/CorrectlyRoundedMathLanes.h"
#include "CorrectlyRoundedLanes.h"

namespace
{
namespace Lanes = Vesk::Color::Private::CurveLanes;
using FLanes = Lanes::TLanes<VESK_LANES_WIDTH>;

VESK_LANES_TARGET typename FLanes::Float Load(const float* Values)
{
	typename FLanes::Float V;
	std::memcpy(&V, Values, sizeof(V));
	return V;
}

VESK_LANES_TARGET void Store(typename FLanes::Float V, float* Out) { std::memcpy(Out, &V, sizeof(V)); }

VESK_LANES_TARGET typename FLanes::Int AllActive() { return typename FLanes::Int{} - 1; }

VESK_LANES_TARGET void LogOfLanes(const float* X, float* Out)
{
	Store(Lanes::LogLanes<VESK_LANES_WIDTH>(Load(X), AllActive()), Out);
}

VESK_LANES_TARGET void PowOfLanes(const float* X, const float* Y, float* Out)
{
	Store(Lanes::PowLanes<VESK_LANES_WIDTH>(Load(X), Load(Y), AllActive()), Out);
}

VESK_LANES_TARGET void ExpOfLanes(float Base, const float* Y, float* Out)
{
	Store(Lanes::ExpLanes<VESK_LANES_WIDTH>(Base, Load(Y), AllActive()), Out);
}
}  // namespace

namespace VeskCrLanes
{
const FLaneFunctions VESK_LANES_NAME = {VESK_LANES_NAME_TEXT, VESK_LANES_WIDTH, &LogOfLanes, &PowOfLanes, &ExpOfLanes};
}  // namespace VeskCrLanes

#if defined(__GNUC__) && !defined(__clang__)
#	pragma GCC diagnostic pop
#endif
