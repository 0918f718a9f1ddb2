#include "Image/ImageSequence.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <set>

#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

namespace
{

std::string GetLeaf(const std::string& Path)
{
	const std::size_t Slash = Path.find_last_of('/');
	return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

std::optional<long long> FindLastNumber(const std::string& Leaf)
{
	std::size_t End = Leaf.size();
	while (End > 0 && !std::isdigit(static_cast<unsigned char>(Leaf[End - 1])))
	{
		--End;
	}
	if (End == 0)
	{
		return std::nullopt;
	}
	std::size_t Begin = End;
	while (Begin > 0 && std::isdigit(static_cast<unsigned char>(Leaf[Begin - 1])))
	{
		--Begin;
	}
	if (End - Begin > 18)
	{
		return std::nullopt;  // not a frame number: would not fit
	}
	return std::stoll(Leaf.substr(Begin, End - Begin));
}

}  // namespace

std::optional<FFramePattern> FindFramePattern(const std::string& Text)
{
	for (std::size_t Position = Text.find('%'); Position != std::string::npos; Position = Text.find('%', Position + 1))
	{
		std::size_t Next = Position + 1;
		int Width = 0;
		if (Next < Text.size() && Text[Next] == '0')
		{
			++Next;
			if (Next < Text.size() && Text[Next] >= '1' && Text[Next] <= '9')
			{
				Width = Text[Next] - '0';
				++Next;
			}
			else
			{
				continue;
			}
		}
		if (Next < Text.size() && Text[Next] == 'd')
		{
			return FFramePattern{Position, Next + 1 - Position, Width};
		}
	}
	return std::nullopt;
}

std::string FormatFrame(const std::string& Text, const FFramePattern& Pattern, long long Frame)
{
	char Digits[32];
	std::snprintf(Digits, sizeof(Digits), "%0*lld", Pattern.Width, Frame);
	return Text.substr(0, Pattern.Position) + Digits + Text.substr(Pattern.Position + Pattern.Length);
}

std::vector<FInputImage> ExpandInputs(const std::vector<std::string>& Arguments)
{
	std::vector<FInputImage> Inputs;
	for (const std::string& Argument : Arguments)
	{
		const std::optional<FFramePattern> Pattern = FindFramePattern(Argument);
		const std::size_t Slash = Argument.find_last_of('/');
		if (!Pattern || (Slash != std::string::npos && Pattern->Position < Slash))
		{
			Inputs.push_back({Argument, FindLastNumber(GetLeaf(Argument))});
			continue;
		}
		const std::string Folder = Slash == std::string::npos ? "." : Argument.substr(0, Slash);
		const std::string Prefix = Slash == std::string::npos ? std::string() : Argument.substr(0, Slash + 1);
		const std::string LeafPattern = GetLeaf(Argument);
		const FFramePattern LeafFrame{Pattern->Position - Prefix.size(), Pattern->Length, Pattern->Width};
		const std::string Before = LeafPattern.substr(0, LeafFrame.Position);
		const std::string After = LeafPattern.substr(LeafFrame.Position + LeafFrame.Length);

		DIR* Directory = ::opendir(Folder.c_str());
		if (Directory == nullptr)
		{
			throw FToolError(Argument + ": cannot read the folder '" + Folder + "'", ExitFailure);
		}
		std::vector<FInputImage> Found;
		while (const dirent* Entry = ::readdir(Directory))
		{
			const std::string Name = Entry->d_name;
			if (Name.size() <= Before.size() + After.size() || Name.compare(0, Before.size(), Before) != 0 ||
			    Name.compare(Name.size() - After.size(), After.size(), After) != 0)
			{
				continue;
			}
			const std::string Digits = Name.substr(Before.size(), Name.size() - Before.size() - After.size());
			if (Digits.size() > 18 || !std::all_of(Digits.begin(), Digits.end(),
			                                       [](char C) { return std::isdigit(static_cast<unsigned char>(C)); }))
			{
				continue;
			}
			const long long Frame = std::stoll(Digits);
			// Only the names the pattern prints: plate.%04d.exr takes
			// plate.0001.exr and plate.12345.exr, not plate.1.exr.
			if (FormatFrame(LeafPattern, LeafFrame, Frame) == Name)
			{
				Found.push_back({Prefix + Name, Frame});
			}
		}
		::closedir(Directory);
		if (Found.empty())
		{
			throw FToolError(Argument + ": no files match the sequence", ExitFailure);
		}
		std::sort(Found.begin(), Found.end(),
		          [](const FInputImage& Left, const FInputImage& Right) { return *Left.Frame < *Right.Frame; });
		Inputs.insert(Inputs.end(), Found.begin(), Found.end());
	}
	return Inputs;
}

std::vector<std::string> MakeOutputPaths(const std::vector<FInputImage>& Inputs, const std::string& Out,
                                         const std::string& OutDir)
{
	if (Out.empty() == OutDir.empty())
	{
		throw FToolError("give one of --out FILE and --out-dir DIR");
	}
	std::vector<std::string> Outputs;
	if (!OutDir.empty())
	{
		const std::string Prefix = OutDir.back() == '/' ? OutDir : OutDir + "/";
		for (const FInputImage& Input : Inputs)
		{
			Outputs.push_back(Prefix + GetLeaf(Input.Path));
		}
	}
	else if (const std::optional<FFramePattern> Pattern = FindFramePattern(Out))
	{
		for (const FInputImage& Input : Inputs)
		{
			if (!Input.Frame)
			{
				throw FToolError("'" + Input.Path + "' has no frame number for the output pattern '" + Out + "'");
			}
			Outputs.push_back(FormatFrame(Out, *Pattern, *Input.Frame));
		}
	}
	else if (Inputs.size() == 1)
	{
		Outputs.push_back(Out);
	}
	else
	{
		throw FToolError("several inputs need --out-dir DIR or an --out pattern with a frame number (%04d)");
	}
	std::set<std::string> Seen;
	for (const std::string& Output : Outputs)
	{
		if (!Seen.insert(Output).second)
		{
			throw FToolError("two inputs would be written to '" + Output + "'");
		}
	}
	return Outputs;
}

}  // namespace Vesk::ColorTool
