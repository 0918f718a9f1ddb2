// --json output read back by a JSON parser: every byte below 0x80 in a
// string (the whole control range, its edges, DEL, the quote and the
// backslash) comes back as it went in, and numbers that JSON cannot hold
// (infinities, NaN) are null in a document that still parses.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Support/JsonWriter.h"
#include "ToolRunner.h"

using namespace VeskToolTest;
using Vesk::ColorTool::FJsonWriter;

namespace
{

// Each byte 0x00-0x7F inside a string, with a neighbour on both sides (an
// escape that eats or leaves a byte shows), alone, and all of them in one
// string; the parser must give back the same bytes, and the text must hold
// no raw byte below 0x20 (JSON forbids them unescaped) and no raw DEL.
TEST(ToolJson, EveryAsciiByteInAStringReadsBackAsItself)
{
	std::string All;
	for (int Code = 0; Code < 0x80; ++Code)
	{
		const char Byte = static_cast<char>(Code);
		All += Byte;
		for (const std::string& Value : {std::string(1, Byte), "a" + std::string(1, Byte) + "b"})
		{
			FJsonWriter Json;
			Json.BeginObject().Key(Value).String(Value).EndObject();
			const std::string& Text = Json.GetText();
			for (const char Written : Text)
			{
				// DEL is valid JSON as it is, but escaped like the other
				// control characters, so that no control byte reaches a terminal.
				EXPECT_TRUE(static_cast<unsigned char>(Written) >= 0x20u && Written != '\x7F')
				    << "byte " << Code << " written raw";
			}
			nlohmann::json Document;
			ASSERT_NO_THROW(Document = nlohmann::json::parse(Text)) << "byte " << Code << ": " << Text;
			ASSERT_TRUE(Document.contains(Value)) << "byte " << Code << ": " << Text;
			EXPECT_EQ(Document[Value].get<std::string>(), Value) << "byte " << Code << ": " << Text;
		}
	}
	FJsonWriter Json;
	Json.BeginArray().String(All).String(All).EndArray();
	const nlohmann::json Document = nlohmann::json::parse(Json.GetText());
	EXPECT_EQ(Document, nlohmann::json::array({All, All}));
}

// Infinities and NaN of both widths are null; the finite edges around them
// (the largest value, the smallest subnormal) are numbers that read back to
// the same bits.
TEST(ToolJson, NonFiniteNumbersAreNullAndTheDocumentParses)
{
	const double Doubles[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
	                          std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
	const double FiniteDoubles[] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
	                                std::numeric_limits<double>::denorm_min()};
	const float FiniteFloats[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min()};
	FJsonWriter Json;
	Json.BeginArray();
	for (const double Value : Doubles)
	{
		Json.Double(Value).Float(static_cast<float>(Value));
	}
	for (const double Value : FiniteDoubles)
	{
		Json.Double(Value);
	}
	for (const float Value : FiniteFloats)
	{
		Json.Float(Value);
	}
	Json.EndArray();
	nlohmann::json Document;
	ASSERT_NO_THROW(Document = nlohmann::json::parse(Json.GetText())) << Json.GetText();
	std::size_t Index = 0;
	for (std::size_t Count = 0; Count < 2 * std::size(Doubles); ++Count)
	{
		EXPECT_TRUE(Document[Index++].is_null()) << Json.GetText();
	}
	for (const double Value : FiniteDoubles)
	{
		const double Read = Document[Index++].get<double>();
		EXPECT_EQ(std::memcmp(&Read, &Value, sizeof(Read)), 0) << Json.GetText();
	}
	for (const float Value : FiniteFloats)
	{
		const float Read = static_cast<float>(Document[Index++].get<double>());
		EXPECT_EQ(std::memcmp(&Read, &Value, sizeof(Read)), 0) << Json.GetText();
	}

	// Through the tool: a non-finite value let through, and a finite one
	// beside it in the same document.
	const FRunResult Result = RunTool({"decode", "ST2084", "--json", "--allow-nonfinite", "inf", "nan", "1"});
	ASSERT_EQ(Result.ExitCode, 0) << Result.Err;
	const nlohmann::json Decoded = nlohmann::json::parse(Result.Out);
	ASSERT_EQ(Decoded["results"].size(), 3u) << Result.Out;
	EXPECT_TRUE(Decoded["results"][0]["in"].is_null());
	EXPECT_TRUE(Decoded["results"][0]["out"].is_null());
	EXPECT_TRUE(Decoded["results"][1]["out"].is_null());
	EXPECT_EQ(Decoded["results"][2]["out"], 10000);
	const FRunResult Colors = RunTool({"convert", "--from", "SRGB", "--to", "Rec2020", "--json", "--allow-nonfinite"},
	                                  "inf 0.5 0.5\n0.5 0.5 0.5\n");
	ASSERT_EQ(Colors.ExitCode, 0) << Colors.Err;
	const std::vector<std::string> Lines = SplitLines(Colors.Out);
	ASSERT_EQ(Lines.size(), 2u) << Colors.Out;
	EXPECT_TRUE(nlohmann::json::parse(Lines[0])["r"].is_null()) << Lines[0];
	EXPECT_TRUE(nlohmann::json::parse(Lines[1])["r"].is_number()) << Lines[1];
}

}  // namespace
