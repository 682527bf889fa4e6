#pragma once

#include "contentkit/Conditions.h"

#include <cstdint>
#include <map>
#include <string>

// A transition's condition as a reader writes it, turned into the machine's
// prefix words: "not", "and", "or", "xor" (tightest first: not, and, xor,
// or), comparisons "<", "<=", ">", ">=", "==", "!=" between two operands,
// parentheses, whole numbers from 0 up (constants) and the names of the
// variables given.
class ConditionParser
{
public:
    explicit ConditionParser(const std::map<std::string, std::int32_t>& variables) : m_variables(variables) {}

    // False with the reason when the text is not one condition.
    bool Parse(const std::string& text, contentkit::cond::Expr& words, std::string& error);

private:
    enum class Kind
    {
        End,
        Number,
        Name,
        Symbol,
    };
    struct Token
    {
        Kind kind = Kind::End;
        std::string text;
    };

    Token Next();
    const Token& Peek();
    // Operands joined by the word (operator code) from left to right.
    bool Joined(const char* word, std::int32_t code, bool (ConditionParser::*operand)(contentkit::cond::Expr&),
                contentkit::cond::Expr& out);
    bool Or(contentkit::cond::Expr& out);
    bool Xor(contentkit::cond::Expr& out);
    bool And(contentkit::cond::Expr& out);
    bool Not(contentkit::cond::Expr& out);
    bool Comparison(contentkit::cond::Expr& out);
    bool Operand(contentkit::cond::Expr& out);
    bool Fail(const std::string& what);
    // The inner rule one level deeper, refused past the deepest nesting.
    bool Nested(bool (ConditionParser::*inner)(contentkit::cond::Expr&), contentkit::cond::Expr& out);

    const std::map<std::string, std::int32_t>& m_variables;
    std::string m_text;
    std::size_t m_at = 0;
    Token m_peeked;
    bool m_hasPeeked = false;
    int m_depth = 0;
    std::string m_error;
};
