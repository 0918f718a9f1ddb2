// TFunction lifetimes: a sequence of construct, copy, move, assign, call and
// destroy operations on a few slots, checked against a shadow model; at the
// end every heap block taken for captured state has been released.
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "Functional/Function.h"
#include "FuzzInput.h"
#include "Memory/Allocator.h"

using Vesk::TFunction;

namespace
{
int AddOne(int X) { return X + 1; }
int Negate(int X) { return -X; }

struct FSmall
{
	int Bias;
	int operator()(int X) const { return X ^ Bias; }
};

struct FLarge
{
	int Bias;
	char Padding[200];
	int operator()(int X) const { return X - Bias + Padding[0]; }
};

struct alignas(64) FOverAligned
{
	int Bias;
	int operator()(int X) const
	{
		if (reinterpret_cast<std::uintptr_t>(this) % 64 != 0)
		{
			std::abort();  // captured state must keep its alignment
		}
		return X * 3 + Bias;
	}
};

// What a slot is expected to compute, or nothing when it is empty.
struct FModel
{
	int Kind = -1;  // -1 empty
	int Bias = 0;

	int Eval(int X) const
	{
		switch (Kind)
		{
		case 0: return AddOne(X);
		case 1: return Negate(X);
		case 2: return X ^ Bias;
		case 3: return X - Bias;
		case 4: return X * 3 + Bias;
		}
		std::abort();
	}
};

constexpr int SlotCount = 4;

/// The kinds of callable Make builds and FModel::Eval mirrors: AddOne, Negate,
/// FSmall, FLarge, FOverAligned.
constexpr int KindCount = 5;

/// The operations of the switch below, construct to reset.
constexpr int OpCount = 8;

TFunction<int(int)> Make(int Kind, int Bias)
{
	switch (Kind)
	{
	case 0: return TFunction<int(int)>(&AddOne);
	case 1: return TFunction<int(int)>(&Negate);
	case 2: return TFunction<int(int)>(FSmall{Bias});
	case 3: return TFunction<int(int)>(FLarge{Bias, {}});
	default: return TFunction<int(int)>(FOverAligned{Bias});
	}
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
	const Vesk::FMemoryStats Before = Vesk::FMemory::GetStats();
	{
		VeskFuzz::FInput In(Data, Size);
		std::optional<TFunction<int(int)>> Slots[SlotCount];
		FModel Models[SlotCount];
		for (int Index = 0; Index < SlotCount; ++Index)
		{
			Slots[Index].emplace();
		}

		while (!In.Empty())
		{
			const std::uint8_t Op = In.Byte();
			const int A = In.Byte() % SlotCount;
			const int B = In.Byte() % SlotCount;
			switch (Op % OpCount)
			{
			case 0:  // construct in place
			{
				const int Kind = In.Byte() % KindCount;
				const int Bias = In.Take<std::int16_t>();
				Slots[A].emplace(Make(Kind, Bias));
				Models[A] = {Kind, Bias};
				break;
			}
			case 1:  // copy-construct (through a temporary: emplace destroys the
			         // slot's object before it constructs, and A may equal B)
			{
				TFunction<int(int)> Copy(*Slots[B]);
				Slots[A].emplace(std::move(Copy));
				Models[A] = Models[B];
				break;
			}
			case 2:  // move-construct: the source becomes empty
			{
				TFunction<int(int)> Moved(std::move(*Slots[B]));
				Slots[A].emplace(std::move(Moved));
				Models[A] = Models[B];
				if (A != B)
				{
					Models[B] = {};
				}
				break;
			}
			case 3:  // copy-assign (self-assignment included)
				*Slots[A] = *Slots[B];
				Models[A] = Models[B];
				break;
			case 4:  // move-assign (self-assignment included)
				*Slots[A] = std::move(*Slots[B]);
				if (A != B)
				{
					Models[A] = Models[B];
					Models[B] = {};
				}
				break;
			case 5:  // call, only when bound
			{
				const int X = In.Take<std::int16_t>();
				if (static_cast<bool>(*Slots[A]) != (Models[A].Kind >= 0))
				{
					std::abort();
				}
				if (*Slots[A] && (*Slots[A])(X) != Models[A].Eval(X))
				{
					std::abort();
				}
				break;
			}
			case 6:  // destroy and recreate empty
				Slots[A].reset();
				Slots[A].emplace();
				Models[A] = {};
				break;
			case 7:  // reset
				Slots[A]->Reset();
				Models[A] = {};
				break;
			}
		}
	}
	const Vesk::FMemoryStats After = Vesk::FMemory::GetStats();
	if (After.Allocations - Before.Allocations != After.Frees - Before.Frees)
	{
		std::abort();  // a block leaked or was freed twice
	}
	return 0;
}
