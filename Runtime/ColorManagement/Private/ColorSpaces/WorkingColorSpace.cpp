// The process-wide working color space: sRGB from load (ModuleState.cpp),
// taken once from the engine configuration on the first GetWorking unless a
// caller set it before, replaceable at any time.
#include "ColorSpace.h"
#include "Config/ConfigCache.h"
#include "Diagnostics/Assertion.h"
#include "Module/ModuleState.h"

namespace Vesk::Color
{

namespace
{

// Kept out of line so that the return address in its report is the read's own.
[[gnu::noinline]] void ReadWorkingSpaceFromConfig()
{
	if (Private::bWorkingSpaceSet)
	{
		return;  // a caller chose the space first: the configuration is not consulted
	}

	// A host that has not set a configuration system up may have named the
	// engine configuration file in the environment; it is opened now, at its
	// first use, and never by a process that does not need it.
	if (GConfig == nullptr)
	{
		InitializeConfigSystemFromEnvironment();
	}

	if (!(GConfig != nullptr && GConfig->IsReadyForUse()))
	{
		ReportAndBreakIfAsked("GConfig != nullptr && GConfig->IsReadyForUse()", __FILE__, __LINE__,
		                      VESK_RETURN_ADDRESS(), u"");
	}

	// A cache that exists but is not ready is still read; with no cache at
	// all there is nothing to read, and the space stays as it is.
	if (GConfig != nullptr)
	{
		const UTF16CHAR* const Section = u"/Script/Engine.RendererSettings";
		Math::TVector2<double> Red = Math::TVector2<double>::ZeroVector;
		Math::TVector2<double> Green = Math::TVector2<double>::ZeroVector;
		Math::TVector2<double> Blue = Math::TVector2<double>::ZeroVector;
		Math::TVector2<double> White = Math::TVector2<double>::ZeroVector;
		// All four reads are made, whatever the earlier ones gave.
		const bool bRed = GConfig->GetVector2D(Section, u"RedChromaticityCoordinate", Red, GEngineIni);
		const bool bGreen = GConfig->GetVector2D(Section, u"GreenChromaticityCoordinate", Green, GEngineIni);
		const bool bBlue = GConfig->GetVector2D(Section, u"BlueChromaticityCoordinate", Blue, GEngineIni);
		const bool bWhite = GConfig->GetVector2D(Section, u"WhiteChromaticityCoordinate", White, GEngineIni);

		// A configured space needs all four; otherwise none of them is used.
		if (bRed && bGreen && bBlue && bWhite)
		{
			Private::WorkingSpace = FColorSpace(Red, Green, Blue, White);
		}
	}

	Private::bWorkingSpaceSet = true;
}

}  // namespace

const FColorSpace& FColorSpace::GetWorking()
{
	// The language's thread-safe initialisation of a function-local static is
	// the one-time guard: the first callers wait for one read of the
	// configuration, later calls only test the guard.
	static const bool bConfigRead = (ReadWorkingSpaceFromConfig(), true);
	static_cast<void>(bConfigRead);
	return Private::WorkingSpace;
}

void FColorSpace::SetWorking(FColorSpace ColorSpace)
{
	Private::WorkingSpace = ColorSpace;
	Private::bWorkingSpaceSet = true;
}

}  // namespace Vesk::Color
