#include "Support/Suggestions.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Support/NameMatching.h"

namespace Vesk::ColorTool
{

namespace
{

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of neighbours ("convrt", "covnert" are one step from "convert").
std::size_t EditDistance(const std::string& A, const std::string& B)
{
	std::vector<std::vector<std::size_t>> D(A.size() + 1, std::vector<std::size_t>(B.size() + 1));
	for (std::size_t I = 0; I <= A.size(); ++I)
	{
		D[I][0] = I;
	}
	for (std::size_t J = 0; J <= B.size(); ++J)
	{
		D[0][J] = J;
	}
	for (std::size_t I = 1; I <= A.size(); ++I)
	{
		for (std::size_t J = 1; J <= B.size(); ++J)
		{
			const std::size_t Cost = A[I - 1] == B[J - 1] ? 0 : 1;
			D[I][J] = std::min({D[I - 1][J] + 1, D[I][J - 1] + 1, D[I - 1][J - 1] + Cost});
			if (I > 1 && J > 1 && A[I - 1] == B[J - 2] && A[I - 2] == B[J - 1])
			{
				D[I][J] = std::min(D[I][J], D[I - 2][J - 2] + 1);
			}
		}
	}
	return D[A.size()][B.size()];
}

}  // namespace

std::vector<std::string> SuggestNames(std::string_view Text, const std::vector<std::string>& Candidates)
{
	constexpr std::size_t MaxSuggestions = 4;
	const std::string Typed = NormalizeName(Text);
	if (Typed.empty())
	{
		return {};
	}
	// One edit in three characters is still a misspelling ("Rec2021", "convrt");
	// beyond that, the names that begin with what was typed ("Sony", "Arri").
	const std::size_t Allowed = std::max<std::size_t>(1, Typed.size() / 3);
	std::vector<std::pair<std::size_t, std::size_t>> Ranked;  // (score, candidate index)
	for (std::size_t Index = 0; Index < Candidates.size(); ++Index)
	{
		const std::string Candidate = NormalizeName(Candidates[Index]);
		const std::size_t Distance = EditDistance(Typed, Candidate);
		if (Distance <= Allowed)
		{
			Ranked.push_back({Distance, Index});
		}
		else if (Typed.size() >= 3 && Candidate.compare(0, Typed.size(), Typed) == 0)
		{
			Ranked.push_back({Allowed + 1, Index});
		}
	}
	std::stable_sort(Ranked.begin(), Ranked.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
	std::vector<std::string> Suggestions;
	for (const auto& [Score, Index] : Ranked)
	{
		if (Score != Ranked.front().first || Suggestions.size() == MaxSuggestions)
		{
			break;
		}
		Suggestions.push_back(Candidates[Index]);
	}
	return Suggestions;
}

std::string FormatDidYouMean(const std::vector<std::string>& Suggestions)
{
	if (Suggestions.empty())
	{
		return {};
	}
	std::string Text = "; did you mean ";
	for (std::size_t Index = 0; Index < Suggestions.size(); ++Index)
	{
		Text += (Index == 0 ? "" : ", ") + Suggestions[Index];
	}
	return Text + '?';
}

}  // namespace Vesk::ColorTool
