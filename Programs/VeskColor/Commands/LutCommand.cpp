// lut: bake decode, transform and encode into a .cube 3D LUT.
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Lut/CubeLut.h"
#include "Pipeline/ColorPipeline.h"
#include "Support/AtomicFile.h"
#include "Support/JsonWriter.h"
#include "Support/Output.h"
#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

namespace
{

struct FLutOptions
{
	FPipelineOptions Pipeline;
	int Size = 33;
	std::string OutPath;
	bool bJson = false;
};

void RunLut(const FLutOptions& Options)
{
	if (Options.Size < MinCubeSize || Options.Size > MaxCubeSize)
	{
		throw FToolError("--size " + std::to_string(Options.Size) + " is out of range (" + std::to_string(MinCubeSize) +
		                 " to " + std::to_string(MaxCubeSize) + ")");
	}
	const FColorPipeline Pipeline(Options.Pipeline);
	const FPipelineOptions& P = Options.Pipeline;
	const std::string From = ParseSpace(P.From, "--from").GetName();
	const std::string To = ParseSpace(P.To, "--to").GetName();
	const std::string Title = From + " to " + To;
	const std::string Comment =
	    std::string("vesk-color lut --from ") + From + " --to " + To + " --adapt " +
	    GetName(ParseAdaptation(P.Adapt, "--adapt")) + " --decode " + GetName(ParseEncoding(P.DecodeName, "--decode")) +
	    " --encode " + GetName(ParseEncoding(P.EncodeName, "--encode")) + " --size " + std::to_string(Options.Size);
	WriteFileAtomically(Options.OutPath, MakeCubeLut(Pipeline, Options.Size, Title, Comment));

	if (Options.bJson)
	{
		FJsonWriter Json;
		Json.BeginObject().Key("out").String(Options.OutPath).Key("size").Integer(Options.Size).EndObject();
		WriteOut(Json.GetText() + '\n');
	}
}

}  // namespace

void AddLutCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "lut", "Bake decode, transform and encode into a 3D LUT in the .cube format (LUT_3D_SIZE, DOMAIN_MIN/MAX "
	           "0..1, red varying fastest); the input lattice is in the --decode encoding");
	auto Options = std::make_shared<FLutOptions>();
	Options->Pipeline.AddTo(*Command);
	Command->add_option("--size", Options->Size, "lattice points per axis")->capture_default_str();
	Command->add_option("--out", Options->OutPath, "output .cube file (written whole, or not at all)")->required();
	AddJsonFlag(*Command, Options->bJson);
	Command->callback([Options] { RunLut(*Options); });
}

}  // namespace Vesk::ColorTool
