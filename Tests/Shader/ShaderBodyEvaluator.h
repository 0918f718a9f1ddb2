// A curve's shader body (Private::FShaderCurve::Body) run on the CPU: each
// statement in order, in float arithmetic, pow and log the curves' own
// CurvePow and CurveLog, and $Log10 CurveLog divided by the shader's ln 10.
// Its result is what a GPU that rounds like the CPU would compute, so it
// shows where a body has drifted from its curve's definition (a constant's
// bits, an operation's order, a branch's test).
//
// The body language is the little the bodies use: `$P name = e;`,
// `$F name = e;`, `name = e;`, `if (e) { ... }` and `return e;`, with the
// operators ?:, ==, <, <=, >, >=, !, +, -, *, / and the calls pow, abs, log
// and $Log10. Anything else fails the test that evaluates the body.
#pragma once

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Curves/TransferCurveMath.h"
#include "Shader/ShaderCurves.h"

namespace VeskTest
{

class FShaderBodyEvaluator
{
public:
	explicit FShaderBodyEvaluator(const Vesk::Color::Private::FShaderCurve& Curve) : Tokens(Tokenize(Curve.Body))
	{
		for (const Vesk::Color::Private::FShaderConstant& Constant : Curve.Constants)
		{
			Constants[Constant.Name] = Constant.Value;
		}
	}

	/// The body's result at X; Error says why there is none.
	float Run(float X)
	{
		Locals = Constants;
		Locals["x"] = X;
		Position = 0;
		Error.clear();
		float Result = 0.0f;
		if (!RunBlock(Tokens.size(), Result) && Error.empty())
		{
			Error = "the body ends without a return";
		}
		return Result;
	}

	std::string Error;

private:
	// A value of an expression: a float, or the truth of a comparison.
	struct FValue
	{
		bool bTruth = false;
		bool bIsTruth = false;
		float Number = 0.0f;
	};

	static std::vector<std::string> Tokenize(std::string_view Text)
	{
		std::vector<std::string> Out;
		std::size_t I = 0;
		while (I < Text.size())
		{
			const char C = Text[I];
			if (std::isspace(static_cast<unsigned char>(C)))
			{
				++I;
			}
			else if (std::isalpha(static_cast<unsigned char>(C)) || C == '$' || C == '_')
			{
				const std::size_t Start = I++;
				while (I < Text.size() && (std::isalnum(static_cast<unsigned char>(Text[I])) || Text[I] == '_'))
				{
					++I;
				}
				Out.emplace_back(Text.substr(Start, I - Start));
			}
			else if (std::isdigit(static_cast<unsigned char>(C)))
			{
				const std::size_t Start = I;
				while (I < Text.size() && (std::isdigit(static_cast<unsigned char>(Text[I])) || Text[I] == '.'))
				{
					++I;
				}
				Out.emplace_back(Text.substr(Start, I - Start));
			}
			else if ((C == '<' || C == '>' || C == '=') && I + 1 < Text.size() && Text[I + 1] == '=')
			{
				Out.emplace_back(Text.substr(I, 2));
				I += 2;
			}
			else
			{
				Out.emplace_back(1, C);
				++I;
			}
		}
		return Out;
	}

	const std::string& Peek() const
	{
		static const std::string End;
		return Position < Tokens.size() ? Tokens[Position] : End;
	}

	bool Expect(const char* Token)
	{
		if (Peek() != Token)
		{
			Fail(std::string("expected '") + Token + "', found '" + Peek() + "'");
			return false;
		}
		++Position;
		return true;
	}

	void Fail(const std::string& Why)
	{
		if (Error.empty())
		{
			Error = Why + " at token " + std::to_string(Position);
		}
		Position = Tokens.size();
	}

	// Runs statements up to End (a block's closing brace). True when a return
	// ran, its value in Result. A block not taken is skipped unread.
	bool RunBlock(std::size_t End, float& Result)
	{
		while (Position < End && Error.empty())
		{
			const std::string Token = Peek();
			if (Token == "return")
			{
				++Position;
				Result = Number(Expression());
				Expect(";");
				return Error.empty();
			}
			if (Token == "if")
			{
				++Position;
				Expect("(");
				const bool bTaken = Truth(Expression());
				Expect(")");
				Expect("{");
				const std::size_t Close = MatchingBrace();
				if (bTaken && RunBlock(Close, Result))
				{
					return true;
				}
				Position = Close;
				Expect("}");
				continue;
			}
			if (Token == "$P" || Token == "$F")
			{
				++Position;
			}
			const std::string Name = Peek();
			++Position;
			Expect("=");
			const float Value = Number(Expression());
			Expect(";");
			Locals[Name] = Value;
		}
		return false;
	}

	std::size_t MatchingBrace() const
	{
		int Depth = 1;
		for (std::size_t I = Position; I < Tokens.size(); ++I)
		{
			Depth += Tokens[I] == "{" ? 1 : Tokens[I] == "}" ? -1 : 0;
			if (Depth == 0)
			{
				return I;
			}
		}
		return Tokens.size();
	}

	float Number(const FValue& Value)
	{
		if (Value.bIsTruth)
		{
			Fail("a comparison where a number is needed");
		}
		return Value.Number;
	}

	bool Truth(const FValue& Value)
	{
		if (!Value.bIsTruth)
		{
			Fail("a number where a comparison is needed");
		}
		return Value.bTruth;
	}

	static FValue Of(float Number) { return {false, false, Number}; }
	static FValue OfTruth(bool bTruth) { return {bTruth, true, 0.0f}; }

	FValue Expression()
	{
		const FValue Condition = Comparison();
		if (Peek() != "?")
		{
			return Condition;
		}
		++Position;
		const FValue Then = Expression();
		Expect(":");
		const FValue Else = Expression();
		return Truth(Condition) ? Then : Else;
	}

	FValue Comparison()
	{
		const FValue Left = Sum();
		const std::string Op = Peek();
		if (Op != "<" && Op != "<=" && Op != ">" && Op != ">=" && Op != "==")
		{
			return Left;
		}
		++Position;
		const float A = Number(Left);
		const float B = Number(Sum());
		return OfTruth(Op == "<" ? A < B : Op == "<=" ? A <= B : Op == ">" ? A > B : Op == ">=" ? A >= B : A == B);
	}

	FValue Sum()
	{
		FValue Left = Product();
		while (Peek() == "+" || Peek() == "-")
		{
			const bool bAdd = Peek() == "+";
			++Position;
			const float A = Number(Left);
			const float B = Number(Product());
			Left = Of(bAdd ? A + B : A - B);
		}
		return Left;
	}

	FValue Product()
	{
		FValue Left = Unary();
		while (Peek() == "*" || Peek() == "/")
		{
			const bool bMultiply = Peek() == "*";
			++Position;
			const float A = Number(Left);
			const float B = Number(Unary());
			Left = Of(bMultiply ? A * B : A / B);
		}
		return Left;
	}

	FValue Unary()
	{
		if (Peek() == "-")
		{
			++Position;
			return Of(-Number(Unary()));
		}
		if (Peek() == "!")
		{
			++Position;
			return OfTruth(!Truth(Unary()));
		}
		return Primary();
	}

	FValue Primary()
	{
		const std::string Token = Peek();
		++Position;
		if (Token == "(")
		{
			const FValue Inner = Expression();
			Expect(")");
			return Inner;
		}
		if (!Token.empty() && std::isdigit(static_cast<unsigned char>(Token[0])))
		{
			return Of(std::stof(Token));
		}
		if (Token == "$NaN")
		{
			return Of(std::numeric_limits<float>::quiet_NaN());
		}
		if (Token == "$NegInf")
		{
			return Of(-std::numeric_limits<float>::infinity());
		}
		if (Token == "pow" || Token == "abs" || Token == "log" || Token == "$Log10")
		{
			Expect("(");
			const float A = Number(Expression());
			float B = 0.0f;
			if (Token == "pow")
			{
				Expect(",");
				B = Number(Expression());
			}
			Expect(")");
			using namespace Vesk::Color::Private;
			return Of(Token == "pow"   ? CurvePow(A, B)
			          : Token == "abs" ? std::fabs(A)
			          : Token == "log" ? CurveLog(A)
			                           : CurveLog(A) / GetShaderLn10());
		}
		const auto Found = Locals.find(Token);
		if (Found == Locals.end())
		{
			Fail("unknown name '" + Token + "'");
			return Of(0.0f);
		}
		return Of(Found->second);
	}

	std::vector<std::string> Tokens;
	std::map<std::string, float> Constants;
	std::map<std::string, float> Locals;
	std::size_t Position = 0;
};

}  // namespace VeskTest
