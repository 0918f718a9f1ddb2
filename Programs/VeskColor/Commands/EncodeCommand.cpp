// encode and decode: one transfer function on scalar values.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "ColorConversion.h"
#include "Commands/Commands.h"
#include "Pipeline/CodeValueOptions.h"
#include "Pipeline/Names.h"
#include "Pipeline/StageOptions.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "Support/ToolError.h"
#include "System/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

struct FCurveOptions
{
	std::string EncodingName;
	std::vector<std::string> Values;
	FStageOptions Stages;
	FCodeValueOptions Forms;
	bool bJson = false;
};

void RunCurve(const FCurveOptions& Options, bool bEncode)
{
	const Color::EEncoding Encoding = ParseEncoding(Options.EncodingName, "ENCODING");
	const FCodeValues Codes(Options.Forms);
	std::vector<float> Inputs;
	for (std::size_t Index = 0; Index < Options.Values.size(); ++Index)
	{
		Inputs.push_back(Codes.ReadValue(Options.Values[Index], "", "VALUE " + std::to_string(Index + 1), ExitUsage));
	}
	// The encoding is the encode end of a chain from linear, or the decode
	// end of one to linear: --scale and --nits act as they do in convert.
	const Color::EEncoding Decode = bEncode ? Color::EEncoding::Linear : Encoding;
	const Color::EEncoding Encode = bEncode ? Encoding : Color::EEncoding::Linear;
	const Color::FColorConversion Conversion(
	    Decode, Options.Stages.MakeStages(EClampPolicy::None, Decode, Encode, true), Encode);
	auto Curve = [&](float Value) { return Conversion.Apply(FLinearColor(Value, Value, Value, 1.0f)).R; };
	auto What = [](std::size_t Index) { return "result " + std::to_string(Index + 1); };

	if (Options.bJson)
	{
		FJsonWriter Json;
		Json.BeginObject()
		    .Key("encoding")
		    .String(GetName(Encoding))
		    .Key("direction")
		    .String(bEncode ? "encode" : "decode")
		    .Key("results")
		    .BeginArray();
		for (std::size_t Index = 0; Index < Inputs.size(); ++Index)
		{
			Json.BeginObject().Key("in").Float(Inputs[Index]).Key("out");
			const float Result = Curve(Inputs[Index]);
			if (Codes.HasOutCodes())
			{
				Json.Integer(Codes.ToOutCode(Result, "", What(Index), ExitFailure));
			}
			else
			{
				Json.Float(Result);
			}
			Json.EndObject();
		}
		Json.EndArray().EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	std::string Text;
	for (std::size_t Index = 0; Index < Inputs.size(); ++Index)
	{
		Codes.AppendValue(Text, Curve(Inputs[Index]), "", What(Index), ExitFailure);
		Text += '\n';
	}
	WriteOut(Text);
}

void AddCurveCommand(CLI::App& Program, const char* Name, const char* Description, bool bEncode)
{
	CLI::App* Command = Program.add_subcommand(Name, Description);
	auto Options = std::make_shared<FCurveOptions>();
	Command->add_option("ENCODING", Options->EncodingName, "encoding name (see 'vesk-color encodings')")->required();
	Command->add_option("VALUE", Options->Values, "values, one result per line in the same order")->required();
	Options->Stages.AddTo(*Command, false, EClampPolicy::None);
	AddCodeValueOptions(*Command, Options->Forms, false);
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options, bEncode] { RunCurve(*Options, bEncode); });
}

}  // namespace

void AddEncodeCommands(CLI::App& Program)
{
	AddCurveCommand(Program, "encode",
	                "Encode linear values with a transfer function (ST2084's linear side is in nits, 10000 encodes "
	                "to 1; --nits N makes linear 1.0 N nits)",
	                true);
	AddCurveCommand(Program, "decode",
	                "Decode encoded values to linear with a transfer function (ST2084 decodes to nits; --nits N "
	                "divides them by N)",
	                false);
}

}  // namespace Vesk::ColorTool
