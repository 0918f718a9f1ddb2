// Color spaces and transforms: chromaticities, method bytes, colors and
// temperatures from the input through every constructor and operation.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ColorConversion.h"
#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "FuzzHooks.h"
#include "FuzzInput.h"
#include "SimdPath.h"

using namespace Vesk;
using namespace Vesk::Color;

namespace
{
Math::TVector2<double> TakeXy(VeskFuzz::FInput& In)
{
	const double X = In.Take<double>();
	const double Y = In.Take<double>();
	return {X, Y};
}

// NaN payloads may differ between paths; any NaN matches any NaN.
bool SameOrBothNaN(float A, float B)
{
	return (std::isnan(A) && std::isnan(B)) || std::bit_cast<std::uint32_t>(A) == std::bit_cast<std::uint32_t>(B);
}

bool SameColor(const FLinearColor& A, const FLinearColor& B)
{
	return SameOrBothNaN(A.R, B.R) && SameOrBothNaN(A.G, B.G) && SameOrBothNaN(A.B, B.B) && SameOrBothNaN(A.A, B.A);
}

bool AllFinite(const FColorSpaceChromaticities& C)
{
	for (const auto& Xy : C)
	{
		if (!std::isfinite(Xy.X) || !std::isfinite(Xy.Y))
		{
			return false;
		}
	}
	return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	VeskFuzz::InstallQuietHooks();
	VeskFuzz::FInput In(Data, Size);

	const auto Red = TakeXy(In), Green = TakeXy(In), Blue = TakeXy(In), White = TakeXy(In);
	const FColorSpace Built(Red, Green, Blue, White);
	const FColorSpace Named(static_cast<EColorSpace>(In.Byte()));

	// A space equals itself with tolerance 0 exactly when no coordinate is
	// NaN or infinite (inf - inf is NaN).
	VeskFuzz::Require(Built.Equals(Built, 0.0) == AllFinite(Built.GetChromaticities()));
	VeskFuzz::Require(Built.Equals(Built.GetChromaticities(), 0.0) == AllFinite(Built.GetChromaticities()));
	VeskFuzz::Require(Named.Equals(Named, 0.0));
	(void)Built.Equals(Named, In.Take<double>());

	const FLinearColor Color(In.Take<float>(), In.Take<float>(), In.Take<float>(), In.Take<float>());
	(void)Built.GetLuminance(Color);
	(void)Built.GetLuminanceFactors();

	const auto Method = static_cast<EChromaticAdaptationMethod>(In.Byte());
	const Math::TVector<double> SourceWhite = {In.Take<double>(), In.Take<double>(), In.Take<double>()};
	const Math::TVector<double> TargetWhite = {In.Take<double>(), In.Take<double>(), In.Take<double>()};
	const Math::TMatrix<double> Adaptation =
	    FColorSpaceTransform::CalcChromaticAdaptionMatrix(SourceWhite, TargetWhite, Method);
	if (Method != EChromaticAdaptationMethod::Bradford && Method != EChromaticAdaptationMethod::CAT02)
	{
		for (int I = 0; I < 4; ++I)
			for (int J = 0; J < 4; ++J)
				VeskFuzz::Require(Adaptation.M[I][J] == (I == J ? 1.0 : 0.0));
	}

	const FColorSpaceTransform BetweenSpaces(Built, Named, Method);
	const FColorSpaceTransform Reverse(Named, Built, Method);
	const FColorSpaceTransform FromMatrix(Adaptation);
	(void)BetweenSpaces.Apply(Color);
	(void)Reverse.Apply(Color);
	(void)FromMatrix.Apply(Color);

	// A conversion around BetweenSpaces, with any two encoding bytes.
	const std::uint8_t DecodeByte = In.Byte();
	const std::uint8_t EncodeByte = In.Byte();
	const FColorConversion Conversion(static_cast<EEncoding>(DecodeByte), BetweenSpaces,
	                                  static_cast<EEncoding>(EncodeByte));
	const std::uint64_t InvalidEncodings = (DecodeByte >= static_cast<std::uint8_t>(EEncoding::Max) ? 1u : 0u) +
	                                       (EncodeByte >= static_cast<std::uint8_t>(EEncoding::Max) ? 1u : 0u);

	// The span Apply and the conversion on every instruction-set path equal,
	// bit for bit, the single-color Apply and the three exported steps, for
	// the rest of the input read as colors.
	std::vector<FLinearColor> Colors;
	while (In.Remaining() >= sizeof(FLinearColor) + sizeof(float))
	{
		Colors.emplace_back(In.Take<float>(), In.Take<float>(), In.Take<float>(), In.Take<float>());
	}
	std::vector<FLinearColor> Out(Colors.size());
	const auto Supported = static_cast<std::uint8_t>(GetSupportedSimdPath());
	for (std::uint8_t Path = 0; Path <= Supported; ++Path)
	{
		SetSimdPath(static_cast<ESimdPath>(Path));
		BetweenSpaces.Apply(std::span<const FLinearColor>(Colors), std::span<FLinearColor>(Out));
		for (std::size_t Index = 0; Index < Colors.size(); ++Index)
		{
			const FLinearColor Expected = BetweenSpaces.Apply(Colors[Index]);
			VeskFuzz::Require(SameColor(Out[Index], Expected));
		}
		const std::uint64_t Before = FDebug::GetReportCount();
		Conversion.Apply(std::span<const FLinearColor>(Colors), std::span<FLinearColor>(Out));
		VeskFuzz::Require(FDebug::GetReportCount() - Before == InvalidEncodings);
		for (std::size_t Index = 0; Index < Colors.size(); ++Index)
		{
			const FLinearColor Expected =
			    Encode(static_cast<EEncoding>(EncodeByte),
			           BetweenSpaces.Apply(Decode(static_cast<EEncoding>(DecodeByte), Colors[Index])));
			VeskFuzz::Require(SameColor(Out[Index], Expected));
		}
	}

	// The same conversion with stages of any factors and any clamp byte
	// (an invalid policy clamps nothing), with and without its transform:
	// the span Apply on every path equals the single-color Apply.
	if (Colors.size() > 0)
	{
		FConversionStages Stages;
		Stages.DecodeScale = Colors[0].R;
		Stages.EncodeScale = Colors[0].G;
		Stages.Nits = Colors[0].B;
		Stages.Clamp = static_cast<EClampPolicy>(DecodeByte ^ EncodeByte);
		const FColorConversion Staged(static_cast<EEncoding>(DecodeByte), BetweenSpaces, Stages,
		                              static_cast<EEncoding>(EncodeByte));
		const FColorConversion CurveOnly(static_cast<EEncoding>(DecodeByte), Stages,
		                                 static_cast<EEncoding>(EncodeByte));
		for (std::uint8_t Path = 0; Path <= Supported; ++Path)
		{
			SetSimdPath(static_cast<ESimdPath>(Path));
			for (const FColorConversion* Chain : {&Staged, &CurveOnly})
			{
				Chain->Apply(std::span<const FLinearColor>(Colors), std::span<FLinearColor>(Out));
				for (std::size_t Index = 0; Index < Colors.size(); ++Index)
				{
					VeskFuzz::Require(SameColor(Out[Index], Chain->Apply(Colors[Index])));
				}
			}
		}
	}

	// Alpha is what the matrix makes of it: its fourth column, summed in
	// row order and rounded once (for a transform between spaces that column
	// is (0, 0, 0, 1), so a finite alpha comes through, -0 as +0).
	{
		const Math::TMatrix<double>& M = BetweenSpaces.GetMatrix();
		const double R = double(Color.R), G = double(Color.G), B = double(Color.B), A = double(Color.A);
		const float Alpha = float(((R * M.M[0][3] + G * M.M[1][3]) + B * M.M[2][3]) + A * M.M[3][3]);
		VeskFuzz::Require(SameOrBothNaN(BetweenSpaces.Apply(Color).A, Alpha));
	}

	// Well-conditioned spaces: two standard gamuts, each with its primaries
	// moved by at most 0.01 in x and y. Within them:
	// - RgbToXYZ x XYZToRgb is the identity within 1e-12 per element;
	// - source -> target -> source gives the color back within
	//   1e-5 x (1 + the largest |channel|), for channels within +-16: each
	//   Apply rounds to float once, and these matrices have condition numbers
	//   far below 100.
	{
		const auto Nudged = [&In](EColorSpace Gamut)
		{
			FColorSpaceChromaticities C = FColorSpace::MakeChromaticities(Gamut);
			for (int I = 0; I < 3; ++I)
			{
				C[I].X += (double(In.Byte()) - 127.5) / 12750.0;
				C[I].Y += (double(In.Byte()) - 127.5) / 12750.0;
			}
			return FColorSpace(C[0], C[1], C[2], C[3]);
		};
		const auto Gamut = [&In] { return static_cast<EColorSpace>(1 + In.Byte() % (unsigned(EColorSpace::Max) - 1)); };
		const FColorSpace Source = Nudged(Gamut());
		const FColorSpace Target = Nudged(Gamut());
		for (const FColorSpace* Space : {&Source, &Target})
		{
			Math::TMatrix<double> Product;
			VectorMatrixMultiply(&Product, &Space->GetRgbToXYZ(), &Space->GetXYZToRgb());
			for (int I = 0; I < 4; ++I)
				for (int J = 0; J < 4; ++J)
					VeskFuzz::Require(std::fabs(Product.M[I][J] - (I == J ? 1.0 : 0.0)) <= 1e-12);
		}
		const auto RoundTripMethod = static_cast<EChromaticAdaptationMethod>(In.Byte() % 3);
		const FColorSpaceTransform There(Source, Target, RoundTripMethod);
		const FColorSpaceTransform Back(Target, Source, RoundTripMethod);
		const auto Bounded = [&In]
		{
			const float V = In.Take<float>();
			return std::isfinite(V) ? std::fmod(V, 16.0f) : 0.5f;
		};
		const FLinearColor Start(Bounded(), Bounded(), Bounded(), Bounded());
		const FLinearColor Again = Back.Apply(There.Apply(Start));
		const float Largest = std::fmax(std::fmax(std::fabs(Start.R), std::fabs(Start.G)), std::fabs(Start.B));
		const float Tolerance = 1e-5f * (1.0f + Largest);
		VeskFuzz::Require(std::fabs(Again.R - Start.R) <= Tolerance && std::fabs(Again.G - Start.G) <= Tolerance &&
		                  std::fabs(Again.B - Start.B) <= Tolerance);
		VeskFuzz::Require(Again.A == Start.A);  // alpha passes both matrices unchanged (-0 compares equal)
	}

	const float Temperature = In.Take<float>();
	VeskFuzz::Require(std::bit_cast<std::uint32_t>(Built.MakeFromColorTemperature(Temperature).A) ==
	                  std::bit_cast<std::uint32_t>(1.0f));
	VeskFuzz::Require(std::bit_cast<std::uint32_t>(Named.MakeFromColorTemperature(Temperature).A) ==
	                  std::bit_cast<std::uint32_t>(1.0f));
	return 0;
}
