// TFunction: the host's type-erased, copyable callable.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

#include "CoreExport.h"
#include "Memory/Allocator.h"

namespace Vesk
{

namespace Private
{
/// Reports "Attempting to call an unbound TFunction!" through the assertion
/// path and then ends the process: an empty callable has no value to return.
[[noreturn]] VESK_CORE_API void CallUnboundTFunction(void* ProgramCounter);
}  // namespace Private

template <typename FuncType>
class TFunction;

/// A callable that may be empty.
///
/// A plain function pointer is held inline and costs no allocation. Any other
/// callable is copied into one block from FMemory::Malloc (16-byte aligned or
/// more), copied with the TFunction and released when it is destroyed.
template <typename Ret, typename... ParamTypes>
class TFunction<Ret(ParamTypes...)>
{
	using FPointer = Ret (*)(ParamTypes...);

	struct FOps
	{
		Ret (*Call)(void* State, ParamTypes... Params);
		void* (*Clone)(const void* State);
		void (*Destroy)(void* State);
	};

	template <typename F>
	struct TOpsFor
	{
		static Ret Call(void* State, ParamTypes... Params)
		{
			return (*static_cast<F*>(State))(std::forward<ParamTypes>(Params)...);
		}
		static void* Clone(const void* State)
		{
			void* Block = FMemory::Malloc(sizeof(F), Align());
			return ::new (Block) F(*static_cast<const F*>(State));
		}
		static void Destroy(void* State)
		{
			static_cast<F*>(State)->~F();
			FMemory::Free(State);
		}
		static constexpr uint32 Align() { return alignof(F) > 16 ? uint32(alignof(F)) : 16u; }
		static constexpr FOps Ops = {&Call, &Clone, &Destroy};
	};

public:
	TFunction() = default;
	TFunction(std::nullptr_t) {}

	/// Binds a plain function; a null pointer gives an empty TFunction.
	TFunction(FPointer Function) : Pointer(Function) {}

	/// Binds any other callable object by copying (or moving) it to the heap.
	template <typename F, typename D = std::decay_t<F>,
	          typename = std::enable_if_t<!std::is_same_v<D, TFunction> && !std::is_pointer_v<D> &&
	                                      !std::is_function_v<std::remove_reference_t<F>> &&
	                                      std::is_invocable_r_v<Ret, D&, ParamTypes...>>>
	TFunction(F&& Callable)
	{
		void* Block = FMemory::Malloc(sizeof(D), TOpsFor<D>::Align());
		State = ::new (Block) D(std::forward<F>(Callable));
		Ops = &TOpsFor<D>::Ops;
	}

	TFunction(const TFunction& Other) : Pointer(Other.Pointer), Ops(Other.Ops)
	{
		if (Ops)
		{
			State = Ops->Clone(Other.State);
		}
	}

	TFunction(TFunction&& Other) noexcept : Pointer(Other.Pointer), State(Other.State), Ops(Other.Ops)
	{
		Other.Pointer = nullptr;
		Other.State = nullptr;
		Other.Ops = nullptr;
	}

	TFunction& operator=(const TFunction& Other)
	{
		if (this != &Other)
		{
			TFunction Copy(Other);
			Swap(Copy);
		}
		return *this;
	}

	TFunction& operator=(TFunction&& Other) noexcept
	{
		if (this != &Other)
		{
			Reset();
			Swap(Other);
		}
		return *this;
	}

	~TFunction() { Reset(); }

	/// True when a target is bound.
	explicit operator bool() const { return Pointer != nullptr || Ops != nullptr; }

	/// Calls the target. Calling an empty TFunction reports "Attempting to
	/// call an unbound TFunction!" and ends the process.
	Ret operator()(ParamTypes... Params) const
	{
		if (Pointer)
		{
			return Pointer(std::forward<ParamTypes>(Params)...);
		}
		if (Ops)
		{
			return Ops->Call(State, std::forward<ParamTypes>(Params)...);
		}
		Private::CallUnboundTFunction(VESK_RETURN_ADDRESS());
	}

	/// Unbinds the target, releasing any heap state.
	void Reset()
	{
		if (Ops)
		{
			Ops->Destroy(State);
		}
		Pointer = nullptr;
		State = nullptr;
		Ops = nullptr;
	}

private:
	void Swap(TFunction& Other) noexcept
	{
		std::swap(Pointer, Other.Pointer);
		std::swap(State, Other.State);
		std::swap(Ops, Other.Ops);
	}

	FPointer Pointer = nullptr;  // inline target: a plain function
	void* State = nullptr;       // heap target: any other callable
	const FOps* Ops = nullptr;   // how to call, copy and destroy State
};

}  // namespace Vesk
