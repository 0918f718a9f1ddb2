#include <memory>

#include <gtest/gtest.h>

#include "Functional/Function.h"
#include "Memory/Allocator.h"
#include "TestSupport.h"

using Vesk::FMemory;
using Vesk::TFunction;

namespace
{
float Twice(float X) { return X * 2.0f; }

std::uint64_t LiveBlocks()
{
	const Vesk::FMemoryStats Stats = FMemory::GetStats();
	return Stats.Allocations - Stats.Frees;
}

struct FAdder
{
	float Amount;
	float operator()(float X) const { return X + Amount; }
};

struct alignas(64) FOverAligned
{
	float Value;
	float operator()(float) const { return Value; }
};
}  // namespace

TEST(Function, EmptyStatesTestFalse)
{
	TFunction<float(float)> Default;
	TFunction<float(float)> FromNull(nullptr);
	TFunction<float(float)> FromNullPointer(static_cast<float (*)(float)>(nullptr));
	EXPECT_FALSE(Default);
	EXPECT_FALSE(FromNull);
	EXPECT_FALSE(FromNullPointer);
}

TEST(Function, PlainFunctionIsHeldInlineWithoutAllocation)
{
	const Vesk::FMemoryStats Before = FMemory::GetStats();
	{
		TFunction<float(float)> F(&Twice);
		TFunction<float(float)> Copy = F;
		TFunction<float(float)> Moved = std::move(Copy);
		EXPECT_TRUE(F);
		EXPECT_EQ(F(3.0f), 6.0f);
		EXPECT_EQ(Moved(4.0f), 8.0f);
		EXPECT_FALSE(Copy);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
	}
	const Vesk::FMemoryStats After = FMemory::GetStats();
	EXPECT_EQ(After.Allocations, Before.Allocations);
	EXPECT_EQ(After.Frees, Before.Frees);
}

TEST(Function, ObjectStateIsOneAlignedBlockCopiedAndFreed)
{
	const std::uint64_t Live = LiveBlocks();
	const std::uint64_t AllocsBefore = FMemory::GetStats().Allocations;
	{
		TFunction<float(float)> F(FAdder{1.5f});
		EXPECT_EQ(FMemory::GetStats().Allocations, AllocsBefore + 1);
		EXPECT_EQ(F(1.0f), 2.5f);
		{
			TFunction<float(float)> Copy = F;  // a copy owns its own block
			EXPECT_EQ(LiveBlocks(), Live + 2);
			EXPECT_EQ(Copy(2.0f), 3.5f);
		}
		EXPECT_EQ(LiveBlocks(), Live + 1);
		TFunction<float(float)> Moved = std::move(F);  // a move steals the block
		EXPECT_EQ(LiveBlocks(), Live + 1);
		EXPECT_EQ(Moved(0.0f), 1.5f);

		TFunction<float(float)> Assigned(&Twice);
		Assigned = Moved;  // copy-assign over an inline target
		EXPECT_EQ(LiveBlocks(), Live + 2);
		Assigned = TFunction<float(float)>(&Twice);  // back to inline: block freed
		EXPECT_EQ(LiveBlocks(), Live + 1);
		EXPECT_EQ(Assigned(1.0f), 2.0f);
	}
	EXPECT_EQ(LiveBlocks(), Live);
}

TEST(Function, CopyAssignedOverAHeapTargetReleasesTheOldBlock)
{
	const std::uint64_t Live = LiveBlocks();
	{
		TFunction<float(float)> Target(FAdder{1.0f});
		const TFunction<float(float)> Other(FAdder{2.0f});
		ASSERT_EQ(LiveBlocks(), Live + 2);
		const std::uint64_t FreesBefore = FMemory::GetStats().Frees;
		Target = Other;  // heap over heap: the copy's block replaces the old one
		EXPECT_EQ(LiveBlocks(), Live + 2);
		EXPECT_EQ(FMemory::GetStats().Frees, FreesBefore + 1);
		EXPECT_EQ(Target(1.0f), 3.0f);
		const TFunction<float(float)>& Same = Target;
		Target = Same;  // self-assignment keeps the block
		EXPECT_EQ(LiveBlocks(), Live + 2);
		EXPECT_EQ(Target(0.0f), 2.0f);
		Target = TFunction<float(float)>();  // empty over heap
		EXPECT_EQ(LiveBlocks(), Live + 1);
		EXPECT_FALSE(Target);
	}
	EXPECT_EQ(LiveBlocks(), Live);
}

TEST(Function, StateBlockIsAtLeastSixteenByteAligned)
{
	// Capture the address the callable sees: it lives in the heap block.
	struct FWhere
	{
		char Pad = 0;
		std::uintptr_t operator()() const { return reinterpret_cast<std::uintptr_t>(this); }
	};
	TFunction<std::uintptr_t()> Small(FWhere{});
	EXPECT_EQ(Small() % 16, 0u);

	TFunction<float(float)> Over(FOverAligned{7.0f});
	EXPECT_EQ(Over(0.0f), 7.0f);
	struct FOverWhere
	{
		alignas(64) char Pad = 0;
		std::uintptr_t operator()() const { return reinterpret_cast<std::uintptr_t>(this); }
	};
	TFunction<std::uintptr_t()> Big(FOverWhere{});
	EXPECT_EQ(Big() % 64, 0u);
}

TEST(Function, NonTrivialStateIsDestroyedExactlyOnce)
{
	auto Counter = std::make_shared<int>(0);
	{
		TFunction<int()> F([Counter] { return ++*Counter; });
		TFunction<int()> G = F;
		EXPECT_EQ(Counter.use_count(), 3);
		F();
		G();
		EXPECT_EQ(*Counter, 2);
	}
	EXPECT_EQ(Counter.use_count(), 1);
}

TEST(FunctionDeathTest, CallingUnboundReportsAndEndsTheProcess)
{
	// The default handler writes the report to standard error.
	TFunction<float(float)> Empty;
	EXPECT_DEATH(Empty(1.0f), "Attempting to call an unbound TFunction!");
}

TEST(FunctionDeathTest, CallingUnboundGoesThroughTheAssertionPath)
{
	// A handler of our own marks the report, so the death message shows it came
	// through FDebug and not only from the final abort.
	struct FMarker
	{
		static bool Handle(const Vesk::FAssertionReport& Report)
		{
			std::fputs("REPORTED:", stderr);
			Vesk::WriteUtf16ToStderr(Report.Message);
			std::fputc('\n', stderr);
			return false;
		}
	};
	EXPECT_DEATH(
	    {
		    Vesk::FDebug::SetAssertionHandler(&FMarker::Handle);
		    TFunction<void()> Empty;
		    Empty();
	    },
	    "REPORTED:Attempting to call an unbound TFunction!");
}
