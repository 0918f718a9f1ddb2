// The lane logarithm and power on SSE2 (4 floats per call), for the lane tests.
#if defined(__x86_64__) || defined(__i386__)
#	define VESK_LANES_TARGET __attribute__((target("sse2")))
#	define VESK_LANES_WIDTH 4
#	define VESK_LANES_NAME LanesSSE2
#	define VESK_LANES_NAME_TEXT "sse2"
#	include "CorrectlyRoundedLanesBody.h"
#endif
