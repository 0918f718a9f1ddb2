// The lane logarithm and power on AVX512 (16 floats per call), for the lane tests.
#if defined(__x86_64__) || defined(__i386__)
#	define VESK_LANES_TARGET __attribute__((target("avx512f,avx512vl")))
#	define VESK_LANES_WIDTH 16
#	define VESK_LANES_NAME LanesAVX512
#	define VESK_LANES_NAME_TEXT "avx512"
#	include "CorrectlyRoundedLanesBody.h"
#endif
