// Three- and two-component vectors of the host's math library.
#pragma once

namespace Vesk::Math
{

/// A three-component vector (X, Y, Z). Plain aggregate: trivially copyable.
template <typename T>
struct TVector
{
	T X;
	T Y;
	T Z;

	/// (1, 1, 1).
	static const TVector OneVector;
	/// (0, 0, 0).
	static const TVector ZeroVector;
};

template <typename T>
inline const TVector<T> TVector<T>::OneVector = {T(1), T(1), T(1)};
template <typename T>
inline const TVector<T> TVector<T>::ZeroVector = {T(0), T(0), T(0)};

/// A two-component vector (X, Y). A chromaticity holds x in X and y in Y.
template <typename T>
struct TVector2
{
	T X;
	T Y;

	/// (0, 0).
	static const TVector2 ZeroVector;
};

template <typename T>
inline const TVector2<T> TVector2<T>::ZeroVector = {T(0), T(0)};

}  // namespace Vesk::Math
