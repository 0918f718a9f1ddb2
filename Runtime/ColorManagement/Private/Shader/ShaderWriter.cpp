// The text edits the writer makes on curve bodies.
#include "Shader/ShaderWriter.h"

#include <cctype>

namespace Vesk::Color::Private
{

// Replaces every Pattern in Text by Replacement.
void ReplaceAll(std::string& Text, std::string_view Pattern, std::string_view Replacement)
{
	for (std::size_t At = Text.find(Pattern); At != std::string::npos; At = Text.find(Pattern, At + Replacement.size()))
	{
		Text.replace(At, Pattern.size(), Replacement);
	}
}

// HLSL: the f suffix on the body's small literals (0.0, 1.0, 10.0).
void SuffixLiterals(std::string& Text)
{
	auto IsDigit = [](char Character) { return Character >= '0' && Character <= '9'; };
	auto IsWordCharacter = [&](char Character)
	{ return IsDigit(Character) || Character == '_' || std::isalpha(static_cast<unsigned char>(Character)); };
	std::string Out;
	Out.reserve(Text.size() + 16);
	std::size_t I = 0;
	while (I < Text.size())
	{
		if (!IsDigit(Text[I]) || (I > 0 && IsWordCharacter(Text[I - 1])))
		{
			Out += Text[I++];
			continue;
		}
		const std::size_t Start = I;
		while (I < Text.size() && (IsDigit(Text[I]) || Text[I] == '.'))
		{
			++I;
		}
		const std::string_view Number(Text.data() + Start, I - Start);
		Out += Number;
		if (Number.find('.') != std::string_view::npos)
		{
			Out += 'f';
		}
	}
	Text = std::move(Out);
}

// Whether Word appears in Text as a whole identifier.
bool UsesWord(std::string_view Text, std::string_view Word)
{
	auto IsWordCharacter = [](char Character)
	{ return Character == '_' || std::isalnum(static_cast<unsigned char>(Character)); };
	for (std::size_t At = Text.find(Word); At != std::string_view::npos; At = Text.find(Word, At + 1))
	{
		const bool bStartsWord = At == 0 || !IsWordCharacter(Text[At - 1]);
		const std::size_t End = At + Word.size();
		const bool bEndsWord = End == Text.size() || !IsWordCharacter(Text[End]);
		if (bStartsWord && bEndsWord)
		{
			return true;
		}
	}
	return false;
}

}  // namespace Vesk::Color::Private
