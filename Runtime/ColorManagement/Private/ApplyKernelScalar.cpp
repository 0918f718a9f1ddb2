// Portable kernel: the single-color product in a loop.
#include "ApplyKernels.h"
#include "RowVector.h"

namespace Vesk::Color::Private
{

void ApplyScalar(const FMatrixElements& M, const FLinearColor* In, FLinearColor* Out, std::size_t Count)
{
	for (std::size_t I = 0; I < Count; ++I)
	{
		// Through a local, so an in-place call reads the whole color first.
		const FLinearColor Color = In[I];
		Out[I] = MultiplyRowColor(M, Color);
	}
}

}  // namespace Vesk::Color::Private
