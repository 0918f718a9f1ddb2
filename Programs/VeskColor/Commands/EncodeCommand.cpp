// encode and decode: one transfer function on scalar values.
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/Names.h"
#include "Support/JsonWriter.h"
#include "Support/NumberText.h"
#include "Support/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

struct FCurveOptions
{
	std::string EncodingName;
	std::vector<std::string> Values;
	bool bJson = false;
};

void RunCurve(const FCurveOptions& Options, bool bEncode)
{
	const Color::EEncoding Encoding = ParseEncoding(Options.EncodingName, "ENCODING");
	std::vector<float> Inputs;
	for (std::size_t Index = 0; Index < Options.Values.size(); ++Index)
	{
		Inputs.push_back(ParseFloatArgument(Options.Values[Index], "VALUE " + std::to_string(Index + 1)));
	}
	const TFunction<float(float)> Curve =
	    bEncode ? Color::GetEncodeFunction(Encoding) : Color::GetDecodeFunction(Encoding);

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
		for (const float Input : Inputs)
		{
			Json.BeginObject().Key("in").Float(Input).Key("out").Float(Curve(Input)).EndObject();
		}
		Json.EndArray().EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	std::string Text;
	for (const float Input : Inputs)
	{
		Text += FormatFloat(Curve(Input));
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
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options, bEncode] { RunCurve(*Options, bEncode); });
}

}  // namespace

void AddEncodeCommands(CLI::App& Program)
{
	AddCurveCommand(Program, "encode",
	                "Encode linear values with a transfer function (ST2084 takes nits: 10000 encodes to 1)", true);
	AddCurveCommand(Program, "decode", "Decode encoded values to linear with a transfer function", false);
}

}  // namespace Vesk::ColorTool
