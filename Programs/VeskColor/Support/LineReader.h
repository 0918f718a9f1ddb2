// Standard input split into lines: linear in the input, bounded in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Vesk::ColorTool
{

/// Cuts a byte stream, given a block at a time, into lines ended by '\n'
/// (the last line may lack it). Every byte is searched once, wherever the
/// blocks begin and end, and a line that is not complete yet is the only
/// thing kept between blocks, so memory stays below the line limit plus one
/// block. The lines handed out, and an error, do not depend on how the
/// stream was cut into blocks.
class FLineReader
{
public:
	/// Longest line accepted, in bytes, not counting its '\n': 1 MiB.
	static constexpr std::size_t DefaultMaxLineBytes = std::size_t(1) << 20;

	/// Called with each line (without its '\n') and its number, from 1.
	using FOnLine = std::function<void(std::string_view Line, long long LineNumber)>;

	explicit FLineReader(FOnLine InOnLine, std::size_t InMaxLineBytes = DefaultMaxLineBytes)
	    : OnLine(std::move(InOnLine)), MaxLineBytes(InMaxLineBytes)
	{
	}

	/// Hands out every line that Block completes. A line that grows past
	/// the limit is an FToolError "line N: longer than ... bytes" at once,
	/// before its end is seen (so an endless line ends the run too).
	void Feed(std::string_view Block);

	/// Hands out the last line when the stream did not end with '\n'.
	void Finish();

	/// Number of lines handed out so far.
	long long GetLineCount() const { return LineCount; }

private:
	[[noreturn]] void ThrowTooLong() const;

	FOnLine OnLine;
	std::size_t MaxLineBytes;
	std::string Pending;  ///< the start of a line whose end has not come yet
	long long LineCount = 0;
};

/// Reads the whole of the file descriptor Fd (standard input: 0) a block at
/// a time into Reader, then finishes it; AfterBlock, when given, runs after
/// each block has been fed (before the next read waits). A read error is an
/// FToolError "cannot read standard input: <reason>".
void ReadLines(int Fd, FLineReader& Reader, const std::function<void()>& AfterBlock = {});

}  // namespace Vesk::ColorTool
