// A one-line progress bar on standard error: files and pixels done.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Vesk::ColorTool
{

/// Drawn only when enabled and standard error is a terminal; otherwise
/// every call but Note does nothing. Used from one thread.
class FProgressBar
{
public:
	FProgressBar(bool bEnabled, int InFileCount);
	~FProgressBar();

	/// A new file of PixelCount pixels begins.
	void BeginFile(std::uint64_t PixelCount);
	/// Pixels of the current file done since the last call.
	void AddPixels(std::uint64_t PixelCount);
	void EndFile();

	/// A line of its own on standard error ("vesk-color: <Text>"), above the bar.
	void Note(const std::string& Text);

private:
	void Draw(bool bForce);
	void Clear();

	bool bDrawing;
	bool bShown = false;
	int FileCount;
	int FilesDone = 0;
	std::uint64_t FilePixels = 0;
	std::uint64_t FilePixelsDone = 0;
	std::uint64_t TotalPixelsDone = 0;
	std::chrono::steady_clock::time_point LastDraw;
};

}  // namespace Vesk::ColorTool
