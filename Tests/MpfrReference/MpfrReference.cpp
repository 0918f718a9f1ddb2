#include "MpfrReference.h"

#include <mpfr.h>

#include <cmath>
#include <mutex>

namespace VeskReference
{

namespace
{
/// MPFR keeps its exponent range per thread only when built with thread-local
/// storage; otherwise the calls are serialised.
std::mutex& MpfrLock()
{
	static std::mutex Lock;
	return Lock;
}

/// Rounds Op(In...) to float: 24 bits, exponents of binary32 (MPFR's
/// exponents count a significand in [1/2, 1), hence -148 and 128), then the
/// subnormal rounding.
template <class FOp>
float RoundToFloat(FOp&& Op)
{
	std::unique_lock<std::mutex> Guard(MpfrLock(), std::defer_lock);
	if (!mpfr_buildopt_tls_p())
	{
		Guard.lock();
	}
	const mpfr_exp_t OldMin = mpfr_get_emin();
	const mpfr_exp_t OldMax = mpfr_get_emax();
	mpfr_set_emin(-148);
	mpfr_set_emax(128);
	mpfr_t Result;
	mpfr_init2(Result, 24);
	int Ternary = Op(Result);
	Ternary = mpfr_check_range(Result, Ternary, MPFR_RNDN);
	mpfr_subnormalize(Result, Ternary, MPFR_RNDN);
	const float Value = mpfr_get_flt(Result, MPFR_RNDN);
	mpfr_clear(Result);
	mpfr_set_emin(OldMin);
	mpfr_set_emax(OldMax);
	return Value;
}

/// True when every value within Relative of Value rounds to the same float.
bool SameFloatWithin(double Value, double Relative)
{
	const double Distance = Value * Relative;
	return static_cast<float>(Value - Distance) == static_cast<float>(Value + Distance);
}

/// The float nearest Value when every value within 2^-40 of it rounds to the
/// same float; false otherwise.
bool DoubleDecides(double Value, float& Rounded, bool* NearBoundary)
{
	if (NearBoundary != nullptr)
	{
		*NearBoundary = !SameFloatWithin(Value, 0x1p-36);
	}
	const double Distance = Value * 0x1p-40;
	const float Low = static_cast<float>(Value - Distance);
	const float High = static_cast<float>(Value + Distance);
	if (Low == High || (Value == 0.0))
	{
		Rounded = static_cast<float>(Value);
		return true;
	}
	return false;
}

/// Distance of Value (160 bits) to the nearest float midpoint, in float ulps.
double MidpointDistance(mpfr_t Value)
{
	if (!mpfr_number_p(Value) || mpfr_zero_p(Value))
	{
		return -1.0;
	}
	// Float ulp of |Value|: 2^(E - 24) for a significand in [1/2, 1),
	// at least 2^-149 (subnormals).
	long UlpExponent = static_cast<long>(mpfr_get_exp(Value)) - 24;
	if (UlpExponent < -149)
	{
		UlpExponent = -149;
	}
	mpfr_t Scaled;
	mpfr_init2(Scaled, 200);
	mpfr_abs(Scaled, Value, MPFR_RNDN);
	mpfr_mul_2si(Scaled, Scaled, -UlpExponent, MPFR_RNDN);
	mpfr_frac(Scaled, Scaled, MPFR_RNDN);
	const double Fraction = mpfr_get_d(Scaled, MPFR_RNDN);
	mpfr_clear(Scaled);
	return std::fabs(Fraction - 0.5);
}
}  // namespace

float MpfrLogf(float X)
{
	return RoundToFloat(
	    [X](mpfr_t Out)
	    {
		    mpfr_t In;
		    mpfr_init2(In, 24);
		    mpfr_set_flt(In, X, MPFR_RNDN);
		    const int Ternary = mpfr_log(Out, In, MPFR_RNDN);
		    mpfr_clear(In);
		    return Ternary;
	    });
}

float MpfrPowf(float X, float Y)
{
	return RoundToFloat(
	    [X, Y](mpfr_t Out)
	    {
		    mpfr_t Base;
		    mpfr_t Exponent;
		    mpfr_init2(Base, 24);
		    mpfr_init2(Exponent, 24);
		    mpfr_set_flt(Base, X, MPFR_RNDN);
		    mpfr_set_flt(Exponent, Y, MPFR_RNDN);
		    const int Ternary = mpfr_pow(Out, Base, Exponent, MPFR_RNDN);
		    mpfr_clear(Base);
		    mpfr_clear(Exponent);
		    return Ternary;
	    });
}

float ReferenceLogf(float X, bool* NearBoundary)
{
	if (NearBoundary != nullptr)
	{
		*NearBoundary = false;
	}
	const double Value = std::log(static_cast<double>(X));
	if (!std::isfinite(Value))
	{
		return static_cast<float>(Value);  // the C special cases: -inf, +inf, NaN
	}
	float Rounded;
	return DoubleDecides(Value, Rounded, NearBoundary) ? Rounded : MpfrLogf(X);
}

float ReferencePowf(float X, float Y, bool* NearBoundary)
{
	if (NearBoundary != nullptr)
	{
		*NearBoundary = false;
	}
	// A float power never overflows or underflows in double except far from
	// the float range, so a result that is not finite, or an argument that
	// is not, is one of the C special cases (NaN, +-inf, 1, +-0), exact.
	const double Value = std::pow(static_cast<double>(X), static_cast<double>(Y));
	if (!std::isfinite(Value) || !std::isfinite(X) || !std::isfinite(Y))
	{
		return static_cast<float>(Value);
	}
	float Rounded;
	return DoubleDecides(Value, Rounded, NearBoundary) ? Rounded : MpfrPowf(X, Y);
}

double MpfrLogfMidpointDistance(float X)
{
	mpfr_t In;
	mpfr_t Out;
	mpfr_init2(In, 24);
	mpfr_init2(Out, 160);
	mpfr_set_flt(In, X, MPFR_RNDN);
	mpfr_log(Out, In, MPFR_RNDN);
	const double Distance = MidpointDistance(Out);
	mpfr_clear(In);
	mpfr_clear(Out);
	return Distance;
}

double MpfrPowfMidpointDistance(float X, float Y)
{
	mpfr_t Base;
	mpfr_t Exponent;
	mpfr_t Out;
	mpfr_init2(Base, 24);
	mpfr_init2(Exponent, 24);
	mpfr_init2(Out, 160);
	mpfr_set_flt(Base, X, MPFR_RNDN);
	mpfr_set_flt(Exponent, Y, MPFR_RNDN);
	mpfr_pow(Out, Base, Exponent, MPFR_RNDN);
	const double Distance = MidpointDistance(Out);
	mpfr_clear(Base);
	mpfr_clear(Exponent);
	mpfr_clear(Out);
	return Distance;
}

}  // namespace VeskReference
