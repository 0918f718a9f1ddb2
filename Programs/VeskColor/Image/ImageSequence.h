// The files an image command works on: names given one by one or image
// sequences written as printf patterns (plate.%04d.exr), and the output
// name of each.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vesk::ColorTool
{

struct FInputImage
{
	std::string Path;
	/// The frame number: from the sequence the file was found through, or
	/// the last run of digits in its file name; none when it has no digits.
	std::optional<long long> Frame;
};

/// A printf frame pattern in Text: one "%d" or "%0Nd" (N from 1 to 9).
/// Returns its position and length, or nothing when Text has none.
struct FFramePattern
{
	std::size_t Position = 0;
	std::size_t Length = 0;
	int Width = 0;  ///< digits, zero padded; 0 for "%d"
};
std::optional<FFramePattern> FindFramePattern(const std::string& Text);

/// Text with its frame pattern replaced by Frame, as printf would.
std::string FormatFrame(const std::string& Text, const FFramePattern& Pattern, long long Frame);

/// Arguments in order, each pattern replaced by the files of its folder that
/// it prints exactly (plate.%04d.exr: plate.0001.exr, not plate.1.exr), in
/// frame order. A pattern that matches no file is an FToolError (exit 1).
std::vector<FInputImage> ExpandInputs(const std::vector<std::string>& Arguments);

/// Where each input goes: OutDir/<input file name>, or the output pattern
/// filled with the input's frame, or (one input) Out itself. Several inputs
/// with an Out that has no pattern, an input without a frame for a pattern,
/// or two inputs to the same output are FToolErrors (exit 2).
std::vector<std::string> MakeOutputPaths(const std::vector<FInputImage>& Inputs, const std::string& Out,
                                         const std::string& OutDir);

}  // namespace Vesk::ColorTool
