// Cost of applying a transfer curve by each route, beside the bare powf the
// sRGB and power curves spend most of their time in. Each iteration handles
// a block of 1024 values, so the per-value cost is the reported time / 1024
// (items_per_second counts values).
#include <math.h>

#include <vector>

#include <benchmark/benchmark.h>

#include "TransferFunctions.h"

namespace
{
using Vesk::FLinearColor;
using Vesk::Color::EEncoding;

constexpr int BlockSize = 1024;

const std::vector<float>& Inputs()
{
	static const std::vector<float> Values = [] {
		std::vector<float> V(BlockSize);
		for (int Index = 0; Index < BlockSize; ++Index)
		{
			V[Index] = 0.01f + 0.98f * static_cast<float>(Index) / BlockSize;
		}
		return V;
	}();
	return Values;
}

EEncoding EncodingArg(const benchmark::State& State) { return static_cast<EEncoding>(State.range(0)); }

void BarePowf(benchmark::State& State)
{
	const std::vector<float>& In = Inputs();
	for (auto _ : State)
	{
		for (float X : In)
		{
			benchmark::DoNotOptimize(powf(X, 0.41666666f));
		}
	}
	State.SetItemsProcessed(State.iterations() * BlockSize);
}

void ScalarEncode(benchmark::State& State)
{
	const std::vector<float>& In = Inputs();
	const EEncoding Encoding = EncodingArg(State);
	for (auto _ : State)
	{
		for (float X : In)
		{
			benchmark::DoNotOptimize(Vesk::Color::Encode(Encoding, X));
		}
	}
	State.SetItemsProcessed(State.iterations() * BlockSize);
}

void ScalarCallable(benchmark::State& State)
{
	const std::vector<float>& In = Inputs();
	const Vesk::TFunction<float(float)> Curve = Vesk::Color::GetEncodeFunction(EncodingArg(State));
	for (auto _ : State)
	{
		for (float X : In)
		{
			benchmark::DoNotOptimize(Curve(X));
		}
	}
	State.SetItemsProcessed(State.iterations() * BlockSize);
}

void ColorCallable(benchmark::State& State)
{
	const std::vector<float>& In = Inputs();
	const Vesk::TFunction<FLinearColor(const FLinearColor&)> Curve =
	    Vesk::Color::GetColorEncodeFunction(EncodingArg(State));
	for (auto _ : State)
	{
		for (float X : In)
		{
			benchmark::DoNotOptimize(Curve(FLinearColor(X, X, X, 1.0f)));
		}
	}
	State.SetItemsProcessed(State.iterations() * BlockSize);
}

// Builds and releases a color callable per call: one allocation each.
void DirectColorEncode(benchmark::State& State)
{
	const std::vector<float>& In = Inputs();
	const EEncoding Encoding = EncodingArg(State);
	for (auto _ : State)
	{
		for (float X : In)
		{
			benchmark::DoNotOptimize(Vesk::Color::Encode(Encoding, FLinearColor(X, X, X, 1.0f)));
		}
	}
	State.SetItemsProcessed(State.iterations() * BlockSize);
}

void Encodings(benchmark::internal::Benchmark* Bench)
{
	Bench->ArgName("encoding");
	for (EEncoding Encoding : {EEncoding::Linear, EEncoding::SRGB, EEncoding::ST2084, EEncoding::ArriLogC3})
	{
		Bench->Arg(static_cast<int>(Encoding));
	}
}
}  // namespace

BENCHMARK(BarePowf);
BENCHMARK(ScalarEncode)->Apply(Encodings);
BENCHMARK(ScalarCallable)->Apply(Encodings);
BENCHMARK(ColorCallable)->Apply(Encodings);
BENCHMARK(DirectColorEncode)->Apply(Encodings);
