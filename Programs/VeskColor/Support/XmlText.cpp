#include "Support/XmlText.h"

namespace Vesk::ColorTool
{

std::string EscapeXml(const std::string& Text)
{
	std::string Escaped;
	for (const char Character : Text)
	{
		switch (Character)
		{
		case '&': Escaped += "&amp;"; break;
		case '<': Escaped += "&lt;"; break;
		case '>': Escaped += "&gt;"; break;
		case '"': Escaped += "&quot;"; break;
		default: Escaped += Character; break;
		}
	}
	return Escaped;
}

}  // namespace Vesk::ColorTool
