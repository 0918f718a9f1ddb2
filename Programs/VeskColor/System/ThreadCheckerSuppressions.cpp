// Under ThreadSanitizer: the image libraries come from the system, built
// without it, so their own thread pools hand work over in ways it cannot
// see (their atomics are not instrumented) and it would report those as
// races. Their calls into the C library (memcpy, new, free) are left
// unchecked, and OpenEXR's thread pool, which unlocks its mutexes from
// other threads than locked them (through the C++ library); every access of
// the tool's own code still is checked.
#if defined(__has_feature)
#	if __has_feature(thread_sanitizer)
#		define VESK_THREAD_CHECKER 1
#	endif
#endif
#if defined(__SANITIZE_THREAD__)
#	define VESK_THREAD_CHECKER 1
#endif

#ifdef VESK_THREAD_CHECKER
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions()
{
	return "called_from_lib:libOpenImageIO.so*\n"
	       "called_from_lib:libOpenImageIO_Util.so*\n"
	       "called_from_lib:libOpenEXR-*\n"
	       "called_from_lib:libOpenEXRCore-*\n"
	       "called_from_lib:libIlmThread-*\n"
	       "called_from_lib:libIex-*\n"
	       "called_from_lib:libz.so*\n"
	       "called_from_lib:libdeflate.so*\n"
	       "called_from_lib:libtiff.so*\n"
	       "called_from_lib:libpng16.so*\n"
	       "called_from_lib:libjpeg.so*\n"
	       "mutex:libstdc++.so*\n";
}
#endif
