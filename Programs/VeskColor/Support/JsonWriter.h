// A small JSON emitter for the --json output of the commands. Numbers are
// written with the same digits as the text output (%.9g for floats, %.17g
// for doubles); NaN and infinities, which JSON cannot hold, become null.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Math/Matrix.h"
#include "Math/Vector.h"

namespace Vesk::ColorTool
{

class FJsonWriter
{
public:
	FJsonWriter& BeginObject();
	FJsonWriter& EndObject();
	FJsonWriter& BeginArray();
	FJsonWriter& EndArray();

	/// The key of the next value inside an object.
	FJsonWriter& Key(std::string_view Name);

	/// A string value. Bytes that are not valid UTF-8 are each replaced by
	/// U+FFFD (written \ufffd), so the document is always valid JSON; control
	/// characters, the quote and the backslash are escaped.
	FJsonWriter& String(std::string_view Value);
	FJsonWriter& Float(float Value);
	FJsonWriter& Double(double Value);
	FJsonWriter& Bool(bool Value);
	FJsonWriter& Integer(long long Value);
	FJsonWriter& Null();

	/// [x, y] of a chromaticity, as doubles.
	FJsonWriter& Chromaticity(const Vesk::Math::TVector2<double>& Value);
	/// Four rows of four doubles, row-major.
	FJsonWriter& Matrix(const Vesk::Math::TMatrix<double>& Value);

	/// The document so far.
	const std::string& GetText() const { return Text; }

private:
	void BeforeValue();
	/// The number's text, or null when it is not finite.
	FJsonWriter& Number(bool bFinite, const char* Begin, const char* End);

	std::string Text;
	// One entry per open object or array: does the next element need a comma.
	std::vector<bool> NeedsComma;
	bool bAfterKey = false;
};

}  // namespace Vesk::ColorTool
