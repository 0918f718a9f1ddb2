#include "Image/ImageFileError.h"

#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

void FailImageFile(const std::string& Path, const std::string& Reason)
{
	throw FToolError(Path + ": " + Reason, ExitFailure);
}

std::string OneLine(std::string Text)
{
	while (!Text.empty() && (Text.back() == '\n' || Text.back() == ' '))
	{
		Text.pop_back();
	}
	for (std::size_t Position = Text.find('\n'); Position != std::string::npos; Position = Text.find('\n', Position))
	{
		Text.replace(Position, 1, "; ");
	}
	return Text.empty() ? std::string("unknown error") : Text;
}

}  // namespace Vesk::ColorTool
