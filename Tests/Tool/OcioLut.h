// A LUT file read back by OpenColorIO: the reader the field uses, so that
// what the tool writes is checked as other tools will see it.
#pragma once

#include <string>
#include <vector>

#include <OpenColorIO/OpenColorIO.h>

namespace VeskToolTest
{

namespace OCIO = OCIO_NAMESPACE;

/// A processor for the LUT file at Path with linear (1D) or trilinear (3D)
/// interpolation. The reader caches a file by its path: a test that writes
/// several LUTs gives each its own name.
inline OCIO::ConstCPUProcessorRcPtr LoadLut(const std::string& Path)
{
	OCIO::ConstConfigRcPtr Config = OCIO::Config::CreateRaw();
	OCIO::FileTransformRcPtr File = OCIO::FileTransform::Create();
	File->setSrc(Path.c_str());
	File->setInterpolation(OCIO::INTERP_LINEAR);
	return Config->getProcessor(File)->getDefaultCPUProcessor();
}

/// Runs the processor on a list of RGB triples in place.
inline void ApplyAll(const OCIO::ConstCPUProcessorRcPtr& Processor, std::vector<float>& Rgb)
{
	OCIO::PackedImageDesc Image(Rgb.data(), static_cast<long>(Rgb.size() / 3), 1, 3);
	Processor->apply(Image);
}

}  // namespace VeskToolTest
