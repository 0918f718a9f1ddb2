// Runs generated shader functions as compute shaders on the system's OpenGL
// implementation through EGL, without a display: Mesa's llvmpipe on the
// machines the suite runs on (LIBGL_ALWAYS_SOFTWARE is set, so a hardware
// driver never takes part and the results do not depend on a GPU).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Math/LinearColor.h"

namespace VeskTest
{

/// Which OpenGL the context speaks.
enum class EGpuApi
{
	GlesCompute,     ///< OpenGL ES 3.2, shaders "#version 320 es"
	Gles31Compute,   ///< OpenGL ES 3.2 context, shaders "#version 310 es" (no precise)
	DesktopCompute,  ///< OpenGL 4.5 core, shaders "#version 450"
};

/// One EGL display and context, current on the calling thread while the
/// object lives. Construction fails loudly (std::runtime_error) when EGL, the
/// surfaceless platform or the context version is missing: the tests that
/// need it fail rather than skip.
class FGpuCompute
{
public:
	explicit FGpuCompute(EGpuApi Api);
	~FGpuCompute();

	FGpuCompute(const FGpuCompute&) = delete;
	FGpuCompute& operator=(const FGpuCompute&) = delete;

	/// The renderer and version strings of the context.
	std::string Describe() const;

	/// Compiles a compute shader made of the version line, FunctionText and
	/// a main that writes FunctionName(Inputs[i]) to Outputs[i], runs it
	/// over Inputs and returns the outputs. UniformName non-empty: the
	/// uniform mat4 of that name is set from UniformValues (column-major).
	/// Compile or link errors are std::runtime_errors holding the log and the source.
	std::vector<Vesk::FLinearColor> Run(const std::string& FunctionText, const std::string& FunctionName,
	                                    const std::vector<Vesk::FLinearColor>& Inputs,
	                                    const std::string& UniformName = {},
	                                    const std::array<float, 16>& UniformValues = {});

private:
	struct FState;
	EGpuApi Api;
	std::unique_ptr<FState> State;
};

}  // namespace VeskTest
