// Engine configuration files for the working color space tests.
#pragma once

#include <string>

#include "ColorSpace.h"
#include "Config/ConfigCache.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

namespace VeskTest
{

/// The renderer settings section holding Keys (lines of "Key=Value").
inline std::string RendererSettings(const std::string& Keys)
{
	return "[/Script/Engine.Engine]\nGameEngine=/Script/Engine.GameEngine\n\n"
	       "[/Script/Engine.RendererSettings]\nr.DefaultFeature.Bloom=True\n" +
	       Keys;
}

/// BT.2020 primaries and D65, as an engine configuration writes them.
inline const std::string Rec2020Keys = "RedChromaticityCoordinate=(X=0.708,Y=0.292)\n"
                                       "GreenChromaticityCoordinate=(X=0.170,Y=0.797)\n"
                                       "BlueChromaticityCoordinate=(X=0.131,Y=0.046)\n"
                                       "WhiteChromaticityCoordinate=(X=0.3127,Y=0.3290)\n";

/// The same chromaticities as the compiler reads the decimals.
inline const Vesk::Color::FColorSpaceChromaticities Rec2020Expected = []
{
	Vesk::Color::FColorSpaceChromaticities Out;
	Out[0] = {0.708, 0.292};
	Out[1] = {0.170, 0.797};
	Out[2] = {0.131, 0.046};
	Out[3] = {0.3127, 0.3290};
	return Out;
}();

/// Bit-exact comparison of four chromaticities.
inline void ExpectChromaticities(const Vesk::Color::FColorSpaceChromaticities& Expected,
                                 const Vesk::Color::FColorSpaceChromaticities& Actual)
{
	for (int I = 0; I < 4; ++I)
	{
		SCOPED_TRACE(I);
		EXPECT_DOUBLE_BITS(Expected[I].X, Actual[I].X);
		EXPECT_DOUBLE_BITS(Expected[I].Y, Actual[I].Y);
	}
}

/// Writes Text as the engine configuration file and starts the host's
/// configuration system on it; stops it again at the end.
class FEngineConfig
{
public:
	explicit FEngineConfig(const std::string& Text) : Path(Dir.Write("DefaultEngine.ini", Text))
	{
		Vesk::InitializeConfigSystem(Path);
	}
	~FEngineConfig() { Vesk::ShutdownConfigSystem(); }

	FEngineConfig(const FEngineConfig&) = delete;
	FEngineConfig& operator=(const FEngineConfig&) = delete;

	/// Writes new content to the same file (the cache is not told).
	void Rewrite(const std::string& Text) { Dir.Write("DefaultEngine.ini", Text); }

	FScratchFolder Dir;
	std::string Path;
};

}  // namespace VeskTest
