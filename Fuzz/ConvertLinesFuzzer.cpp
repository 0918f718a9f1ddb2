// convert's standard input: the bytes of the input as a stream of lines,
// cut into read blocks three ways (whole, a byte at a time, and at
// boundaries taken from the input). Every way gives the same output and the
// same error; each line before the error gives exactly one output line (with
// JSON, blank and comment lines none); a line over the limit (64 bytes here)
// is the error, whatever the cut.
#include <cstdint>
#include <string>
#include <vector>

#include "ColorSpace.h"
#include "ColorSpaceTransform.h"
#include "FuzzHooks.h"
#include "Support/ColorLine.h"
#include "Support/LineReader.h"
#include "Support/ToolError.h"

using namespace Vesk;
using namespace Vesk::ColorTool;

namespace
{
struct FOutcome
{
	std::string Out;
	std::string Error;
	long long LinesDone = 0;
	long long LinesOut = 0;
	bool operator==(const FOutcome&) const = default;
};

FOutcome Run(std::string_view Stream, const std::vector<std::size_t>& Cuts, bool bJson, const FColorConversion& Convert,
             const FCodeValues& Codes)
{
	FOutcome Outcome;
	FLineReader Reader(
	    [&](std::string_view Line, long long LineNumber)
	    {
		    VeskFuzz::Require(LineNumber == Outcome.LinesDone + 1);
		    VeskFuzz::Require(Line.find('\n') == std::string_view::npos && Line.size() <= 64);
		    const std::size_t Before = Outcome.Out.size();
		    try
		    {
			    ConvertColorLine(Line, LineNumber, Convert, bJson, Codes, Outcome.Out);
		    }
		    catch (const FToolError&)
		    {
			    VeskFuzz::Require(Outcome.Out.size() == Before);  // nothing half written
			    throw;
		    }
		    // Exactly one line out, or, with JSON, none for a blank or comment line.
		    if (Outcome.Out.size() > Before)
		    {
			    VeskFuzz::Require(Outcome.Out.back() == '\n' &&
			                      Outcome.Out.find('\n', Before) == Outcome.Out.size() - 1);
			    ++Outcome.LinesOut;
		    }
		    else
		    {
			    VeskFuzz::Require(bJson);
		    }
		    ++Outcome.LinesDone;
	    },
	    64);
	try
	{
		std::size_t Start = 0;
		for (const std::size_t Cut : Cuts)
		{
			Reader.Feed(Stream.substr(Start, Cut - Start));
			Start = Cut;
		}
		Reader.Feed(Stream.substr(Start));
		Reader.Finish();
	}
	catch (const FToolError& Error)
	{
		Outcome.Error = Error.what();
	}
	return Outcome;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	VeskFuzz::InstallQuietHooks();
	if (Size < 2)
	{
		return 0;
	}
	const bool bJson = (Data[0] & 1) != 0;
	// The value forms: non-finite values allowed or refused, codes in, and
	// decimals, 10-bit codes or hex colors out.
	FCodeValueOptions Forms;
	Forms.bAllowNonFinite = (Data[0] & 2) != 0;
	Forms.InBits = (Data[0] & 4) != 0 ? 8 : 0;
	Forms.OutBits = (Data[0] & 8) != 0 ? 10 : 0;
	Forms.bHex = (Data[0] & 24) == 16;
	const FCodeValues Codes(Forms);
	const std::size_t Step = 1 + Data[1] % 13;
	const std::string_view Stream(reinterpret_cast<const char*>(Data + 2), Size - 2);

	static const Color::FColorSpaceTransform Transform(Color::FColorSpace(Color::EColorSpace::SRGB),
	                                                   Color::FColorSpace(Color::EColorSpace::AcesAP1),
	                                                   Color::EChromaticAdaptationMethod::Bradford);
	const FColorConversion Convert = [](const FLinearColor& Color) { return Transform.Apply(Color); };

	std::vector<std::size_t> EveryByte, Stepped;
	for (std::size_t I = 1; I < Stream.size(); ++I)
	{
		EveryByte.push_back(I);
	}
	for (std::size_t I = Step; I < Stream.size(); I += Step + (Stream[I] & 7))
	{
		Stepped.push_back(I);
	}
	const FOutcome Whole = Run(Stream, {}, bJson, Convert, Codes);
	VeskFuzz::Require(Run(Stream, EveryByte, bJson, Convert, Codes) == Whole);
	VeskFuzz::Require(Run(Stream, Stepped, bJson, Convert, Codes) == Whole);
	// One output line per line that gave one; an error names the next line.
	long long Lines = 0;
	for (const char C : Whole.Out)
	{
		Lines += C == '\n';
	}
	VeskFuzz::Require(Lines == Whole.LinesOut);
	VeskFuzz::Require(Whole.Error.empty() ||
	                  Whole.Error.starts_with("line " + std::to_string(Whole.LinesDone + 1) + ": "));
	return 0;
}
