// Transfer functions: an encoding byte and float bits from the input, through
// all eight access functions, checking what must always hold.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Diagnostics/Assertion.h"
#include "FuzzHooks.h"
#include "FuzzInput.h"
#include "TransferFunctions.h"

using namespace Vesk;
using namespace Vesk::Color;

namespace
{
bool IsValidEncoding(std::uint8_t Value) { return Value < static_cast<std::uint8_t>(EEncoding::Max); }

bool SameBits(float A, float B) { return std::bit_cast<std::uint32_t>(A) == std::bit_cast<std::uint32_t>(B); }

bool SameColor(const FLinearColor& A, const FLinearColor& B)
{
	return SameBits(A.R, B.R) && SameBits(A.G, B.G) && SameBits(A.B, B.B) && SameBits(A.A, B.A);
}

// One call that must report exactly once when the encoding is invalid, and
// not at all otherwise.
template <typename F>
auto Checked(bool bValid, F&& Call)
{
	const std::uint64_t Before = FDebug::GetReportCount();
	auto Result = Call();
	VeskFuzz::Require(FDebug::GetReportCount() - Before == (bValid ? 0u : 1u));
	return Result;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	VeskFuzz::InstallQuietHooks();
	VeskFuzz::FInput In(Data, Size);
	std::vector<std::uint8_t> Encodings;
	std::vector<float> Values;
	std::vector<FLinearColor> Colors;
	while (!In.Empty())
	{
		const EEncoding Encoding = static_cast<EEncoding>(In.Byte());
		const bool bValid = IsValidEncoding(static_cast<std::uint8_t>(Encoding));
		const float X = In.Take<float>();
		const FLinearColor Color(In.Take<float>(), In.Take<float>(), In.Take<float>(), In.Take<float>());

		const TFunction<float(float)> EncodeFn = Checked(bValid, [&] { return GetEncodeFunction(Encoding); });
		const TFunction<float(float)> DecodeFn = Checked(bValid, [&] { return GetDecodeFunction(Encoding); });
		VeskFuzz::Require(static_cast<bool>(EncodeFn) == bValid && static_cast<bool>(DecodeFn) == bValid);

		const float Encoded = Checked(bValid, [&] { return Encode(Encoding, X); });
		const float Decoded = Checked(bValid, [&] { return Decode(Encoding, X); });
		if (bValid)
		{
			VeskFuzz::Require(SameBits(Encoded, EncodeFn(X)));
			VeskFuzz::Require(SameBits(Decoded, DecodeFn(X)));
		}
		else
		{
			VeskFuzz::Require(SameBits(Encoded, X) && SameBits(Decoded, X));
		}

		const auto ColorEncodeFn = Checked(bValid, [&] { return GetColorEncodeFunction(Encoding); });
		const auto ColorDecodeFn = Checked(bValid, [&] { return GetColorDecodeFunction(Encoding); });
		VeskFuzz::Require(static_cast<bool>(ColorEncodeFn) == bValid && static_cast<bool>(ColorDecodeFn) == bValid);

		const FLinearColor EncodedColor = Checked(bValid, [&] { return Encode(Encoding, Color); });
		const FLinearColor DecodedColor = Checked(bValid, [&] { return Decode(Encoding, Color); });
		if (bValid)
		{
			const FLinearColor ExpectEncoded(EncodeFn(Color.R), EncodeFn(Color.G), EncodeFn(Color.B), Color.A);
			const FLinearColor ExpectDecoded(DecodeFn(Color.R), DecodeFn(Color.G), DecodeFn(Color.B), Color.A);
			VeskFuzz::Require(SameColor(EncodedColor, ExpectEncoded) && SameColor(ColorEncodeFn(Color), ExpectEncoded));
			VeskFuzz::Require(SameColor(DecodedColor, ExpectDecoded) && SameColor(ColorDecodeFn(Color), ExpectDecoded));
		}
		else
		{
			VeskFuzz::Require(SameColor(EncodedColor, Color) && SameColor(DecodedColor, Color));
		}
		Encodings.push_back(static_cast<std::uint8_t>(Encoding));
		Values.push_back(X);
		Colors.push_back(Color);
	}

	// The span forms over everything read: one report per call for an invalid
	// encoding, each element bit-equal to the single-value form, in place too.
	if (!Encodings.empty())
	{
		const EEncoding Encoding = static_cast<EEncoding>(Encodings[0]);
		const bool bValid = IsValidEncoding(Encodings[0]);
		std::vector<float> ValuesOut(Values.size());
		std::vector<FLinearColor> ColorsOut(Colors.size());
		Checked(bValid,
		        [&]
		        {
			        Encode(Encoding, std::span<const float>(Values), std::span<float>(ValuesOut));
			        return 0;
		        });
		Checked(bValid,
		        [&]
		        {
			        Decode(Encoding, std::span<const FLinearColor>(Colors), std::span<FLinearColor>(ColorsOut));
			        return 0;
		        });
		for (std::size_t Index = 0; Index < Values.size(); ++Index)
		{
			const float Expected = bValid ? GetEncodeFunction(Encoding)(Values[Index]) : Values[Index];
			VeskFuzz::Require(SameBits(ValuesOut[Index], Expected));
			const FLinearColor ExpectedColor = bValid ? GetColorDecodeFunction(Encoding)(Colors[Index]) : Colors[Index];
			VeskFuzz::Require(SameColor(ColorsOut[Index], ExpectedColor));
		}
		std::vector<FLinearColor> InPlace = Colors;
		Checked(bValid,
		        [&]
		        {
			        Encode(Encoding, std::span<const FLinearColor>(InPlace), std::span<FLinearColor>(InPlace));
			        return 0;
		        });
		for (std::size_t Index = 0; Index < Colors.size(); ++Index)
		{
			VeskFuzz::Require(SameColor(InPlace[Index], bValid ? Encode(Encoding, Colors[Index]) : Colors[Index]));
		}
	}
	return 0;
}
