// Portable kernel: the single-color product in a loop.
#include "Kernels/MatrixKernels.h"
#include "Kernels/RowVector.h"
#include "Kernels/StreamingStores.h"

namespace Vesk::Color::Private
{

void MatrixKernelScalar(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count)
{
	for (std::size_t I = 0; I < Count; ++I)
	{
		// Through a local, so an in-place call reads the whole color first.
		const FLinearColor Color = In[I];
		Out[I] = MultiplyRowColor(M, Color);
	}
}

#if VESK_COLOR_X86_KERNELS
// The portable arithmetic into a block that stays in the first-level cache,
// then streamed to Out.
void MatrixKernelScalarStreaming(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count)
{
	constexpr std::size_t BlockColors = 256;
	FLinearColor Block[BlockColors];
	for (std::size_t Done = 0; Done < Count; Done += BlockColors)
	{
		const std::size_t N = Count - Done < BlockColors ? Count - Done : BlockColors;
		MatrixKernelScalar(M, In + Done, Block, N);
		StreamColors(Block, Out + Done, N);
	}
}
#endif

}  // namespace Vesk::Color::Private
