#include "Support/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "Support/ToolError.h"

namespace Vesk::ColorTool
{

void FLineReader::ThrowTooLong() const
{
	throw FToolError("line " + std::to_string(LineCount + 1) + ": longer than " + std::to_string(MaxLineBytes) +
	                     " bytes",
	                 ExitFailure);
}

void FLineReader::Feed(std::string_view Block)
{
	std::size_t Start = 0;
	while (Start < Block.size())
	{
		const void* Found = std::memchr(Block.data() + Start, '\n', Block.size() - Start);
		if (Found == nullptr)
		{
			break;
		}
		const std::size_t End = std::size_t(static_cast<const char*>(Found) - Block.data());
		const std::string_view Piece = Block.substr(Start, End - Start);
		if (Pending.size() + Piece.size() > MaxLineBytes)
		{
			ThrowTooLong();
		}
		if (Pending.empty())
		{
			OnLine(Piece, ++LineCount);  // the whole line is in this block: no copy
		}
		else
		{
			Pending.append(Piece);
			OnLine(Pending, ++LineCount);
			Pending.clear();
		}
		Start = End + 1;
	}
	const std::string_view Rest = Block.substr(Start);
	if (Pending.size() + Rest.size() > MaxLineBytes)
	{
		ThrowTooLong();
	}
	Pending.append(Rest);
}

void FLineReader::Finish()
{
	if (!Pending.empty())
	{
		OnLine(Pending, ++LineCount);
		Pending.clear();
	}
}

void ReadLines(int Fd, FLineReader& Reader, const std::function<void()>& AfterBlock)
{
	std::vector<char> Block(std::size_t(1) << 16);
	for (;;)
	{
		const ssize_t Count = ::read(Fd, Block.data(), Block.size());
		if (Count < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			if (errno == EAGAIN || errno == EWOULDBLOCK)
			{
				// Standard input inherited in non-blocking mode: wait for it.
				pollfd Wait = {Fd, POLLIN, 0};
				::poll(&Wait, 1, -1);
				continue;
			}
			throw FToolError(std::string("cannot read standard input: ") + std::strerror(errno), ExitFailure);
		}
		if (Count == 0)
		{
			break;
		}
		Reader.Feed(std::string_view(Block.data(), std::size_t(Count)));
		if (AfterBlock)
		{
			AfterBlock();
		}
	}
	Reader.Finish();
}

}  // namespace Vesk::ColorTool
