// Transfer functions: an encoding byte and float bits from the input, through
// all eight access functions, checking what must always hold.
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "FuzzHooks.h"
#include "FuzzInput.h"
#include "Misc/AssertionMacros.h"
#include "TransferFunctions.h"

using namespace Vesk;
using namespace Vesk::Color;

namespace
{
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
	while (!In.Empty())
	{
		const EEncoding Encoding = static_cast<EEncoding>(In.Byte());
		const bool bValid = static_cast<std::uint8_t>(Encoding) <= 16;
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
	}
	return 0;
}
