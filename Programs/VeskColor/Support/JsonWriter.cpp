#include "Support/JsonWriter.h"

#include <cmath>
#include <cstdio>

#include "Support/NumberText.h"
#include "Support/QuotedField.h"

namespace Vesk::ColorTool
{

void FJsonWriter::BeforeValue()
{
	if (bAfterKey)
	{
		bAfterKey = false;
		return;
	}
	if (!NeedsComma.empty())
	{
		if (NeedsComma.back())
		{
			Text += ',';
		}
		NeedsComma.back() = true;
	}
}

FJsonWriter& FJsonWriter::BeginObject()
{
	BeforeValue();
	Text += '{';
	NeedsComma.push_back(false);
	return *this;
}

FJsonWriter& FJsonWriter::EndObject()
{
	NeedsComma.pop_back();
	Text += '}';
	return *this;
}

FJsonWriter& FJsonWriter::BeginArray()
{
	BeforeValue();
	Text += '[';
	NeedsComma.push_back(false);
	return *this;
}

FJsonWriter& FJsonWriter::EndArray()
{
	NeedsComma.pop_back();
	Text += ']';
	return *this;
}

FJsonWriter& FJsonWriter::Key(std::string_view Name)
{
	String(Name);
	Text += ':';
	bAfterKey = true;
	return *this;
}

FJsonWriter& FJsonWriter::String(std::string_view Value)
{
	BeforeValue();
	Text += '"';
	for (std::size_t I = 0; I < Value.size();)
	{
		const char Character = Value[I];
		const unsigned char Code = static_cast<unsigned char>(Character);
		const std::size_t Length = Utf8SequenceLength(Value.substr(I));
		if (Length == 0)
		{
			Text += "\\ufffd";  // a byte that is not part of valid UTF-8
			++I;
			continue;
		}
		if (Character == '"' || Character == '\\')
		{
			Text += '\\';
			Text += Character;
		}
		else if (Code < 0x20 || Code == 0x7F)
		{
			char Escape[8];
			std::snprintf(Escape, sizeof(Escape), "\\u%04x", Code);
			Text += Escape;
		}
		else
		{
			Text.append(Value.substr(I, Length));
		}
		I += Length;
	}
	Text += '"';
	return *this;
}

FJsonWriter& FJsonWriter::Number(bool bFinite, const char* Begin, const char* End)
{
	BeforeValue();
	if (bFinite)
	{
		Text.append(Begin, End);
	}
	else
	{
		Text += "null";
	}
	return *this;
}

FJsonWriter& FJsonWriter::Float(float Value)
{
	char Buffer[MaxNumberText];
	return Number(std::isfinite(Value), Buffer, AppendFloat(Buffer, Value));
}

FJsonWriter& FJsonWriter::Double(double Value)
{
	char Buffer[MaxNumberText];
	return Number(std::isfinite(Value), Buffer, AppendDouble(Buffer, Value));
}

FJsonWriter& FJsonWriter::Null()
{
	BeforeValue();
	Text += "null";
	return *this;
}

FJsonWriter& FJsonWriter::Bool(bool Value)
{
	BeforeValue();
	Text += Value ? "true" : "false";
	return *this;
}

FJsonWriter& FJsonWriter::Integer(long long Value)
{
	BeforeValue();
	Text += std::to_string(Value);
	return *this;
}

FJsonWriter& FJsonWriter::Chromaticity(const Vesk::Math::TVector2<double>& Value)
{
	return BeginArray().Double(Value.X).Double(Value.Y).EndArray();
}

FJsonWriter& FJsonWriter::Matrix(const Vesk::Math::TMatrix<double>& Value)
{
	BeginArray();
	for (const auto& Row : Value.M)
	{
		BeginArray();
		for (const double Element : Row)
		{
			Double(Element);
		}
		EndArray();
	}
	return EndArray();
}

}  // namespace Vesk::ColorTool
