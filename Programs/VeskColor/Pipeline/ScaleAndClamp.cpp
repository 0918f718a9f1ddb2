#include "Pipeline/ScaleAndClamp.h"

#include <cmath>

#include <CLI/CLI.hpp>

#include "Support/NumberText.h"
#include "Support/QuotedField.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

constexpr const char* PolicyNames[] = {"none", "negative", "range"};

}  // namespace

const char* GetName(EClampPolicy Policy) { return PolicyNames[static_cast<int>(Policy)]; }

EClampPolicy ParseClampPolicy(std::string_view Text, std::string_view Option)
{
	for (int Index = 0; Index < 3; ++Index)
	{
		const std::string_view Name = PolicyNames[Index];
		if (Text.size() == Name.size() &&
		    std::equal(Text.begin(), Text.end(), Name.begin(),
		               [](char A, char B) { return (A >= 'A' && A <= 'Z' ? A - 'A' + 'a' : A) == B; }))
		{
			return static_cast<EClampPolicy>(Index);
		}
	}
	throw FToolError("unknown clamp policy " + QuoteField(Text) + " for " + std::string(Option) +
	                 " (none, negative, range)");
}

const char* FScaleClampOptions::NitsHelp()
{
	return "luminance in nits of linear 1.0 on an ST2084 (PQ) end: the PQ linear side is in nits (10000 encodes "
	       "to 1), so --nits 100 maps linear 1.0 to 100 nits; default: linear values are nits";
}

const char* FScaleClampOptions::ScaleHelp()
{
	return "linear values are multiplied by F after the decode and divided by F before the encode (default 1); "
	       "with both ends in one chain the two cancel through the transform";
}

void FScaleClampOptions::AddTo(CLI::App& Command, bool bClamp, EClampPolicy DefaultPolicy)
{
	Command.add_option("--scale", Scale, ScaleHelp())->option_text("F")->capture_default_str();
	Command
	    .add_option_function<float>(
	        "--nits",
	        [this](float Value)
	        {
		        Nits = Value;
		        bNitsGiven = true;
	        },
	        NitsHelp())
	    ->option_text("N");
	if (bClamp)
	{
		ClampName = GetName(DefaultPolicy);
		Command
		    .add_option("--clamp", ClampName,
		                std::string("before the encode: none (values as they are; a power curve gives NaN for "
		                            "negative values), negative (negative linear values to 0, as the OpenColorIO "
		                            "tools do for power curves), range (linear values into the encode's domain, "
		                            "Decode(0) to Decode(1), and encoded values to [0, 1]); default: ") +
		                    GetName(DefaultPolicy))
		    ->option_text("none|negative|range");
	}
}

FScaleAndClamp::FScaleAndClamp(const FScaleClampOptions& Options, EClampPolicy DefaultPolicy, Color::EEncoding Decode,
                               Color::EEncoding Encode)
    : Policy(Options.ClampName.empty() ? DefaultPolicy : ParseClampPolicy(Options.ClampName, "--clamp")),
      Scale(Options.Scale), bDecodeIsPQ(Decode == Color::EEncoding::ST2084),
      bEncodeIsPQ(Encode == Color::EEncoding::ST2084)
{
	if (!std::isfinite(Scale) || !(Scale > 0.0f))
	{
		throw FToolError("--scale " + FormatFloat(Scale) + " must be a finite number above 0");
	}
	if (Options.bNitsGiven)
	{
		if (!std::isfinite(Options.Nits) || !(Options.Nits > 0.0f))
		{
			throw FToolError("--nits " + FormatFloat(Options.Nits) + " must be a finite number above 0");
		}
		if (!bDecodeIsPQ && !bEncodeIsPQ)
		{
			throw FToolError("--nits sets the luminance of an ST2084 (PQ) end; neither the decode nor the encode is "
			                 "ST2084 (use --scale for other encodings)");
		}
		Nits = Options.Nits;
		bNitsGiven = true;
	}
	LinearMin = Color::Decode(Encode, 0.0f);
	LinearMax = Color::Decode(Encode, 1.0f);
}

std::string FScaleAndClamp::Describe() const
{
	std::string Text = std::string("--clamp ") + GetName(Policy) + " --scale " + FormatFloat(Scale);
	if (bNitsGiven)
	{
		Text += " --nits " + FormatFloat(Nits);
	}
	return Text;
}

}  // namespace Vesk::ColorTool
