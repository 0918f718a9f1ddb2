// matrix: the 4x4 matrix of a transform, or the two matrices of one space.
#include <memory>

#include <CLI/CLI.hpp>

#include "Commands/Commands.h"
#include "Pipeline/ColorPipeline.h"
#include "Pipeline/WorkingSpace.h"
#include "Support/JsonWriter.h"
#include "Support/ToolError.h"
#include "System/Output.h"

namespace Vesk::ColorTool
{

using namespace Vesk;

namespace
{

struct FMatrixOptions
{
	FTransformOptions Transform;
	std::string Space;
	bool bJson = false;
};

void PrintSpaceMatrices(const FMatrixOptions& Options)
{
	const FSpaceName Name = ParseSpace(Options.Space, "--space");
	const Color::FColorSpace Space = MakeSpace(Name, Options.Transform.ConfigPath);
	if (Options.bJson)
	{
		FJsonWriter Json;
		Json.BeginObject()
		    .Key("space")
		    .String(Name.GetName())
		    .Key("rgbToXYZ")
		    .Matrix(Space.GetRgbToXYZ())
		    .Key("xyzToRgb")
		    .Matrix(Space.GetXYZToRgb())
		    .EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	WriteOut("RgbToXYZ\n" + FormatMatrix(Space.GetRgbToXYZ()) + "XYZToRgb\n" + FormatMatrix(Space.GetXYZToRgb()));
}

void PrintTransformMatrix(const FMatrixOptions& Options)
{
	const Color::FColorSpaceTransform Transform = Options.Transform.MakeTransform();
	if (Options.bJson)
	{
		FJsonWriter Json;
		Json.BeginObject()
		    .Key("from")
		    .String(ParseSpace(Options.Transform.From, "--from").GetName())
		    .Key("to")
		    .String(ParseSpace(Options.Transform.To, "--to").GetName())
		    .Key("adapt")
		    .String(GetName(ParseAdaptation(Options.Transform.Adapt, "--adapt")))
		    .Key("matrix")
		    .Matrix(Transform.GetMatrix())
		    .EndObject();
		WriteOut(Json.GetText() + '\n');
		return;
	}
	WriteOut(FormatMatrix(Transform.GetMatrix()));
}

}  // namespace

void AddMatrixCommand(CLI::App& Program)
{
	CLI::App* Command = Program.add_subcommand(
	    "matrix", "Print the 4x4 matrix of the transform between two color spaces (row-vector convention: "
	              "(R', G', B', A') = (R, G, B, A) x M), or with --space the RgbToXYZ and XYZToRgb matrices of one "
	              "space. The entries are the library's doubles, the very numbers the conversions use, printed to "
	              "read back to the same bits: each matrix is a product of matrices rounded at every step, so an "
	              "entry one expects to be 0 or 1 (an identity, the alpha corner) may be off by a unit or so in the "
	              "last place, such as 4.9e-17 or 1.0000000000000002");
	auto Options = std::make_shared<FMatrixOptions>();
	Options->Transform.AddTo(*Command);
	Command->add_option("--space", Options->Space, "print RgbToXYZ and XYZToRgb of this color space instead");
	AddJsonFlag(*Command, Options->bJson);
	Command->callback(
	    [Options]
	    {
		    if (Options->Space.empty())
		    {
			    PrintTransformMatrix(*Options);
			    return;
		    }
		    if (!Options->Transform.To.empty())
		    {
			    throw FToolError("--space cannot be combined with --to");
		    }
		    PrintSpaceMatrices(*Options);
	    });
}

}  // namespace Vesk::ColorTool
