#include "System/ProgressBar.h"

#include <cstdio>
#include <unistd.h>

#include "Support/QuotedField.h"

namespace Vesk::ColorTool
{

namespace
{

constexpr int BarWidth = 30;
// Redrawing more often than this costs time and shows nothing new.
constexpr std::chrono::milliseconds DrawInterval(100);

}  // namespace

FProgressBar::FProgressBar(bool bEnabled, int InFileCount)
    : bDrawing(bEnabled && ::isatty(STDERR_FILENO) == 1), FileCount(InFileCount)
{
}

FProgressBar::~FProgressBar()
{
	if (bShown)
	{
		Draw(true);
		std::fputc('\n', stderr);
	}
}

void FProgressBar::BeginFile(std::uint64_t PixelCount)
{
	FilePixels = PixelCount;
	FilePixelsDone = 0;
	Draw(false);
}

void FProgressBar::AddPixels(std::uint64_t PixelCount)
{
	FilePixelsDone += PixelCount;
	TotalPixelsDone += PixelCount;
	Draw(false);
}

void FProgressBar::EndFile()
{
	++FilesDone;
	FilePixels = 0;
	FilePixelsDone = 0;
	Draw(FilesDone == FileCount);
}

void FProgressBar::Note(const std::string& Text)
{
	Clear();
	std::fprintf(stderr, "vesk-color: %s\n", SafeMessage(Text).c_str());
	if (bShown)
	{
		Draw(true);
	}
}

void FProgressBar::Clear()
{
	if (bShown)
	{
		std::fputs("\r\033[K", stderr);
	}
}

void FProgressBar::Draw(bool bForce)
{
	if (!bDrawing)
	{
		return;
	}
	const auto Now = std::chrono::steady_clock::now();
	if (!bForce && bShown && Now - LastDraw < DrawInterval)
	{
		return;
	}
	LastDraw = Now;
	// The bar fills with whole files plus the done part of the current one.
	const double FilePart = FilePixels == 0 ? 0.0 : static_cast<double>(FilePixelsDone) / FilePixels;
	const double Done = FileCount == 0 ? 1.0 : (FilesDone + FilePart) / FileCount;
	const int Filled = static_cast<int>(Done * BarWidth);
	char Bar[BarWidth + 1];
	for (int Index = 0; Index < BarWidth; ++Index)
	{
		Bar[Index] = Index < Filled ? '#' : '.';
	}
	Bar[BarWidth] = '\0';
	std::fprintf(stderr, "\r[%s] %3d%%  files %d/%d  %.1f Mpixels", Bar, static_cast<int>(Done * 100.0), FilesDone,
	             FileCount, static_cast<double>(TotalPixelsDone) / 1e6);
	std::fflush(stderr);
	bShown = true;
}

}  // namespace Vesk::ColorTool
