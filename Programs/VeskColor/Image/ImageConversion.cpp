#include "Image/ImageConversion.h"

#include <cstdint>
#include <memory>

#include <OpenImageIO/imageio.h>

#include "Image/ImageFileError.h"
#include "Image/InputFile.h"
#include "Image/OutputHeader.h"
#include "Image/PixelConverter.h"
#include "Image/SourceSpace.h"
#include "Image/StripPipeline.h"
#include "Image/StripPlan.h"
#include "System/AtomicFile.h"
#include "System/ProgressBar.h"

namespace Vesk::ColorTool
{

void ConvertImage(const std::string& InPath, const std::string& OutPath, const FImageConversionSettings& Settings,
                  FWorkerPool& Workers, FProgressBar& Progress)
{
	FInputFile In = OpenInputFile(InPath, Settings.Threads);
	const Color::FColorSpace Source = ChooseSourceSpace(In, Settings.Source, Settings.DefaultSource, Progress);

	// Before the writer, so that a failed writer has closed its file when
	// the temporary file is removed.
	FAtomicFileTarget File(OutPath);
	std::unique_ptr<OIIO::ImageOutput> Writer = OIIO::ImageOutput::create(OutPath);
	if (!Writer)
	{
		FailImageFile(OutPath, "cannot write: " + OneLine(OIIO::geterror()));
	}
	const FOutputHeader Out = MakeOutputHeader(OutPath, *Writer, In, Settings.Target, Settings.PixelType);

	// The file's one chain: its source space (from the file or the options)
	// to the target, with the decode, stages and encode of the options.
	const Color::FColorConversion Chain(Settings.Decoding,
	                                    Color::FColorSpaceTransform(Source, Settings.Target, Settings.Adaptation),
	                                    Settings.Stages, Settings.Encoding);
	const FPixelConverter Converter(In.Header, Out.Header, In.Channels, Chain);

	FStripPipeline Strips(PlanStrips(In.Header, Converter.GetInPixelBytes(), Settings.StripRows), Converter);
	if (!Writer->open(File.GetTemporaryPath(), Out.Header))
	{
		FailImageFile(OutPath, "cannot write: " + OneLine(Writer->geterror()));
	}
	Progress.BeginFile(static_cast<std::uint64_t>(In.Header.width) * static_cast<std::uint64_t>(In.Header.height));
	Strips.Run(In, *Writer, Out, OutPath, Workers, Progress);
	if (!Writer->close())
	{
		FailImageFile(OutPath, "cannot write: " + OneLine(Writer->geterror()));
	}
	In.Reader->close();
	File.Commit();
	Progress.EndFile();
}

}  // namespace Vesk::ColorTool
