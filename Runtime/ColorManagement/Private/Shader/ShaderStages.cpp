// The linear steps of a conversion as shader helper bodies.
#include "Shader/ShaderStages.h"

namespace Vesk::Color::Private
{

// The body of the helper that runs the steps between the decode and the
// matrix on one channel, in the CPU's order: / DecodeNits, then * DecodeScale.
std::string AfterDecodeBody(const Private::FConversionSteps& Steps)
{
	std::string Body;
	std::string Current = "x";
	if (Steps.DecodeNits != 1.0f)
	{
		Body += "$P n = " + Current + " / DecodeNits;\n";
		Current = "n";
	}
	if (Steps.DecodeScale != 1.0f)
	{
		Body += "$P s = " + Current + " * DecodeScale;\n";
		Current = "s";
	}
	return Body + "return " + Current + ";\n";
}

// The steps between the matrix and the encode: / EncodeScale, * EncodeNits, then
// the clamp of the linear value. The comparisons are written as the CPU's,
// so that a value passes a bound exactly where it does there.
std::string BeforeEncodeBody(const Private::FConversionSteps& Steps)
{
	std::string Body;
	std::string Current = "x";
	if (Steps.EncodeScale != 1.0f)
	{
		Body += "$P u = " + Current + " / EncodeScale;\n";
		Current = "u";
	}
	if (Steps.EncodeNits != 1.0f)
	{
		Body += "$P n = " + Current + " * EncodeNits;\n";
		Current = "n";
	}
	switch (Steps.Clamp)
	{
	case EClampPolicy::None: break;
	case EClampPolicy::Negative: return Body + "return " + Current + " < 0.0 ? 0.0 : " + Current + ";\n";
	case EClampPolicy::Range:
		return Body + "return " + Current + " < LinearMin ? LinearMin : (" + Current +
		       " > LinearMax ? LinearMax : " + Current + ");\n";
	case EClampPolicy::Max: break;
	}
	return Body + "return " + Current + ";\n";
}

}  // namespace Vesk::Color::Private
