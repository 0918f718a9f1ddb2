// The transfer curves' constants, each a float literal with its derivation
// beside it; shared by the curves and the shader generator.
#pragma once

namespace Vesk::Color::Private
{

struct FCodeLog
{
	float Gain;
	float Offset;
	float CodesPerDecade;
	float WhiteCode;
	float CodeScale;
};

inline constexpr float Ln10 = 2.3025851f;
inline constexpr float SRGBLinearLimit = 0.003130805f;
inline constexpr float SRGBEncodedLimit = 0.04045f;
inline constexpr float SRGBSlope = 12.92f;
inline constexpr float SRGBInvGamma = 0.41666666f;  // 1 / 2.4 rounded to float
inline constexpr float SRGBGamma = 2.4f;
inline constexpr float SRGBScale = 1.055f;
inline constexpr float SRGBOffset = 0.055f;
inline constexpr float PQPeakNits = 10000.0f;
inline constexpr float PQM1 = 0.1593017578125f;
inline constexpr float PQM2 = 78.84375f;
inline constexpr float PQC1 = 0.8359375f;
inline constexpr float PQC2 = 18.8515625f;
inline constexpr float PQC3 = 18.6875f;
inline constexpr float PQInvM1 = 6.277395f;     // 1 / m1 rounded to float
inline constexpr float PQInvM2 = 0.012683313f;  // 1 / m2 rounded to float
inline constexpr float Gamma22InvExponent = 0.45454544f;
inline constexpr float Gamma22Exponent = 2.2f;
inline constexpr float BT1886InvGamma = 0.41666666f;  // 1 / 2.4 rounded to float
inline constexpr float BT1886Gamma = 2.4f;
inline constexpr float BT1886Black = 0.0f;
inline constexpr float Gamma26InvExponent = 0.3846154f;  // 1 / 2.6 rounded to float
inline constexpr float Gamma26Exponent = 2.6f;
inline constexpr float Log3G10A = 0.224282f;
inline constexpr float Log3G10B = 155.97533f;
inline constexpr float Log3G10C = 0.01f;
inline constexpr float Log3G10G = 15.1927f;
inline constexpr float SLog1Reflectance = 0.9f;
inline constexpr float SLog1Black = 0.037584f;
inline constexpr float SLog1Slope = 0.432699f;
inline constexpr float SLog1Offset = 0.616596f;
inline constexpr float SLog1Offset2 = 0.03f;
inline constexpr float SLog1LegalScale = 219.0f;
inline constexpr float SLog1LegalBlack = 16.0f;
inline constexpr float SLog1TenBit = 4.0f;
inline constexpr float SLog1InvTenBit = 0.25f;
inline constexpr float SLog1CodeScale = 1023.0f;
inline constexpr float SLog2Reflectance = 155.0f;
inline constexpr float SLog2ReflectanceDivisor = 197.1f;
inline constexpr float SLog2Black = 0.037584f;
inline constexpr float SLog2Slope = 0.432699f;
inline constexpr float SLog2Offset = 0.646596f;
inline constexpr float SLog2ToeSlope = 3.5388129f;
inline constexpr float SLog2ToeDivisor = 0.9f;
inline constexpr float SLog2ToeOffset = 0.030001223f;
inline constexpr float SLog2LegalScale = 876.0f;
inline constexpr float SLog2LegalBlack = 64.0f;
inline constexpr float SLog2CodeScale = 1023.0f;
inline constexpr float SLog2EncodedJoint = 0.088251285f;
inline constexpr float SLog3LinearJoint = 0.01125f;
inline constexpr float SLog3EncodedJoint = 0.16736099f;  // (76.2103 + 95) / 1023
inline constexpr float SLog3Offset = 0.01f;
inline constexpr float SLog3MidGrey = 0.19f;
inline constexpr float SLog3CodesPerDecade = 261.5f;
inline constexpr float SLog3MidGreyCode = 420.0f;
inline constexpr float SLog3ToeRise = 76.2103f;
inline constexpr float SLog3BlackCode = 95.0f;
inline constexpr float SLog3CodeScale = 1023.0f;
inline constexpr float LogC3Cut = 0.010591f;
inline constexpr float LogC3A = 5.555556f;
inline constexpr float LogC3B = 0.052272f;
inline constexpr float LogC3C = 0.24719f;
inline constexpr float LogC3D = 0.385537f;
inline constexpr float LogC3E = 5.367655f;
inline constexpr float LogC3F = 0.092809f;
inline constexpr float LogC3EncodedCut = 0.14965783f;  // e * cut + f
inline constexpr float CanonLogGain = 10.1596f;
inline constexpr float CanonLogNegativeGain = -10.1596f;
inline constexpr float CanonLogSlope = 0.529136f;
inline constexpr float CanonLogBlack = 0.0730597f;
inline constexpr float ProtuneGain = 112.0f;
inline constexpr float ProtuneBase = 113.0f;
inline constexpr float ProtuneLnBase = 4.727388f;  // the float nearest ln 113
inline constexpr float VLogLinearJoint = 0.01f;
inline constexpr float VLogEncodedJoint = 0.181f;
inline constexpr float VLogToeSlope = 5.6f;
inline constexpr float VLogToeOffset = 0.125f;
inline constexpr float VLogB = 0.00873f;
inline constexpr float VLogC = 0.241514f;
inline constexpr float VLogD = 0.598206f;

inline constexpr FCodeLog Cineon = {
    /* Gain */ 0.98920226f,
    /* Offset */ 0.010797751f,
    /* CodesPerDecade */ 300.0f,
    /* WhiteCode */ 685.0f,
    /* CodeScale */ 1023.0f,
};

inline constexpr FCodeLog RedLog = {
    /* Gain */ 0.99004495f,
    /* Offset */ 0.009955041f,
    /* CodesPerDecade */ 511.0f,
    /* WhiteCode */ 1023.0f,
    /* CodeScale */ 1023.0f,
};

}  // namespace Vesk::Color::Private
