// OpenColorIO doing what the span forms do, on the same data: its CPU
// processor applies the same matrix to a packed RGBA float image of 4096
// pixels, and its nearest transforms to the curves encode the same 1024
// colors as the span Encode: its ST 2084 built-in, a LogCameraTransform for
// every camera log it has a built-in for (LogC3, S-Log3, V-Log, Log3G10),
// and for the rest its LogAffineTransform (pure logs) and ExponentTransform
// (pure powers). Its defaults are kept (including its own faster
// approximations of powers and logarithms, and its lookup tables), since that
// is what its users get. Alpha always passes through.
#include <OpenColorIO/OpenColorIO.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchmarkData.h"

namespace
{
namespace OCIO = OCIO_NAMESPACE;
using namespace VeskBench;

OCIO::ConstCPUProcessorRcPtr MakeProcessor(const OCIO::ConstTransformRcPtr& Transform)
{
	const OCIO::ConstConfigRcPtr Config = OCIO::Config::CreateRaw();
	return Config->getProcessor(Transform)->getDefaultCPUProcessor();
}

// Packed RGBA float, four channels of four bytes: the memory of FLinearColor.
void ApplyPacked(const OCIO::CPUProcessor& Processor, std::span<const FLinearColor> In, std::span<FLinearColor> Out)
{
	const OCIO::PackedImageDesc Source(const_cast<float*>(&In.data()->R), static_cast<long>(In.size()), 1, 4);
	OCIO::PackedImageDesc Target(&Out.data()->R, static_cast<long>(Out.size()), 1, 4);
	Processor.apply(Source, Target);
}

void OCIO_Matrix(benchmark::State& State)
{
	// OpenColorIO multiplies column vectors: its element (row j, column i)
	// is our M[i][j].
	const auto& M = SRGBToAcesAP1().GetMatrix().M;
	double Elements[16];
	for (int I = 0; I < 4; ++I)
		for (int J = 0; J < 4; ++J)
			Elements[J * 4 + I] = M[I][J];
	const OCIO::MatrixTransformRcPtr Matrix = OCIO::MatrixTransform::Create();
	Matrix->setMatrix(Elements);
	const OCIO::ConstCPUProcessorRcPtr Processor = MakeProcessor(Matrix);

	FSpanBuffers& Buffers = SpanBuffers();
	const std::span<const FLinearColor> In(Buffers.In.data(), SmallSpan);
	const std::span<FLinearColor> Out(Buffers.Out.data(), SmallSpan);
	for (auto _ : State)
	{
		ApplyPacked(*Processor, In, Out);
		benchmark::ClobberMemory();
	}
	SetSpanCounters(State, SmallSpan);
}
BENCHMARK(OCIO_Matrix)->Name("OCIO_Matrix/colors:4096");

void EncodeColors(benchmark::State& State, const OCIO::ConstTransformRcPtr& Transform)
{
	const OCIO::ConstCPUProcessorRcPtr Processor = MakeProcessor(Transform);
	const auto& Colors = TestColors();
	std::array<FLinearColor, ColorCount> Out;
	for (auto _ : State)
	{
		ApplyPacked(*Processor, Colors, Out);
		benchmark::ClobberMemory();
	}
	State.SetItemsProcessed(static_cast<int64_t>(State.iterations() * ColorCount));
}

/// A LogCameraTransform: LogSlope * log_Base(LinSlope * x + LinOffset) +
/// LogOffset above Break, its linear continuation below (alpha untouched:
/// OpenColorIO applies log transforms to R, G and B only).
OCIO::ConstTransformRcPtr LogCamera(double Base, double Break, double LinSlope, double LinOffset, double LogSlope,
                                    double LogOffset)
{
	const OCIO::LogCameraTransformRcPtr Curve = OCIO::LogCameraTransform::Create({Break, Break, Break});
	Curve->setBase(Base);
	Curve->setLinSideSlopeValue({LinSlope, LinSlope, LinSlope});
	Curve->setLinSideOffsetValue({LinOffset, LinOffset, LinOffset});
	Curve->setLogSideSlopeValue({LogSlope, LogSlope, LogSlope});
	Curve->setLogSideOffsetValue({LogOffset, LogOffset, LogOffset});
	return Curve;
}

/// A LogAffineTransform: LogSlope * log_Base(LinSlope * x + LinOffset) + LogOffset.
OCIO::ConstTransformRcPtr LogAffine(double Base, double LinSlope, double LinOffset, double LogSlope, double LogOffset)
{
	const OCIO::LogAffineTransformRcPtr Curve = OCIO::LogAffineTransform::Create();
	Curve->setBase(Base);
	Curve->setLinSideSlopeValue({LinSlope, LinSlope, LinSlope});
	Curve->setLinSideOffsetValue({LinOffset, LinOffset, LinOffset});
	Curve->setLogSideSlopeValue({LogSlope, LogSlope, LogSlope});
	Curve->setLogSideOffsetValue({LogOffset, LogOffset, LogOffset});
	return Curve;
}

/// x^(1 / Gamma) on R, G and B: the inverse of its power Gamma.
OCIO::ConstTransformRcPtr InversePower(double Gamma)
{
	const OCIO::ExponentTransformRcPtr Curve = OCIO::ExponentTransform::Create();
	Curve->setValue({Gamma, Gamma, Gamma, 1.0});
	Curve->setDirection(OCIO::TRANSFORM_DIR_INVERSE);
	return Curve;
}

// Its PQ built-in takes linear in units of 100 nits.
OCIO::ConstTransformRcPtr ST2084()
{
	const OCIO::BuiltinTransformRcPtr Curve = OCIO::BuiltinTransform::Create();
	Curve->setStyle("CURVE - LINEAR_to_ST-2084");
	return Curve;
}

struct FOcioCurve
{
	const char* Name;
	OCIO::ConstTransformRcPtr (*Make)();
};

// Named OCIO_<encoding>Encode, after the library's EEncoding names.
const FOcioCurve OcioCurves[] = {
    // sRGB: the 2.4 power with offset 0.055 and its linear segment; the
    // forward direction decodes, so encoding is the inverse.
    {"SRGB",
     []() -> OCIO::ConstTransformRcPtr
     {
	     const OCIO::ExponentWithLinearTransformRcPtr Curve = OCIO::ExponentWithLinearTransform::Create();
	     Curve->setGamma({2.4, 2.4, 2.4, 1.0});
	     Curve->setOffset({0.055, 0.055, 0.055, 0.0});
	     Curve->setDirection(OCIO::TRANSFORM_DIR_INVERSE);
	     return Curve;
     }},
    {"ST2084", &ST2084},
    {"Gamma22", [] { return InversePower(2.2); }},
    {"BT1886", [] { return InversePower(2.4); }},
    {"Gamma26", [] { return InversePower(2.6); }},
    {"Cineon", [] { return LogAffine(10.0, 0.98920226, 0.010797751, 300.0 / 1023.0, 685.0 / 1023.0); }},
    {"RedLog", [] { return LogAffine(10.0, 0.99004495, 0.009955041, 511.0 / 1023.0, 1.0); }},
    {"RedLog3G10", [] { return LogCamera(10.0, -0.01, 155.975327, 155.975327 * 0.01 + 1.0, 0.224282, 0.0); }},
    {"SonySLog1",
     []
     {
	     return LogAffine(10.0, 1.0 / 0.9, 0.037584, 0.432699 * 219.0 * 4.0 / 1023.0,
	                      ((0.616596 + 0.03) * 219.0 + 16.0) * 4.0 / 1023.0);
     }},
    {"SonySLog3", [] { return LogCamera(10.0, 0.01125, 1.0 / 0.19, 0.01 / 0.19, 261.5 / 1023.0, 420.0 / 1023.0); }},
    {"ArriLogC3", [] { return LogCamera(10.0, 0.010591, 5.555556, 0.052272, 0.24719, 0.385537); }},
    {"CanonLog", [] { return LogCamera(10.0, 0.0, 10.1596, 1.0, 0.529136, 0.0730597); }},
    {"GoProProtune", [] { return LogAffine(113.0, 112.0, 1.0, 1.0, 0.0); }},
    {"PanasonicVLog", [] { return LogCamera(10.0, 0.01, 1.0, 0.00873, 0.241514, 0.598206); }},
};

const bool bRegistered = []
{
	for (const FOcioCurve& Curve : OcioCurves)
	{
		const std::string Name = std::string("OCIO_") + Curve.Name + "Encode";
		benchmark::RegisterBenchmark(Name.c_str(),
		                             [Make = Curve.Make](benchmark::State& State) { EncodeColors(State, Make()); });
	}
	return true;
}();
}  // namespace
