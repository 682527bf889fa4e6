/*
 * Turns a condition's text into prefix words by recursive descent. Each precedence level reads the
 * next tighter one as its operands: Or, Xor, And, Not, Comparison, Operand, and Operand goes back
 * to Or inside parentheses. The rules share one token stream with a single token of lookahead,
 * looked at by Peek and taken by Next. A rule that fails returns false, and the first reason kept
 * by Fail is what Parse hands out.
 */
#include "makecontent/ConditionParser.h"

#include <cctype>
#include <cstdlib>

namespace cond = contentkit::cond;

namespace {

// The comparison operators and their words.
const std::map<std::string, std::int32_t> kComparisons = {{"<", 4}, {"<=", 5}, {">", 6}, {">=", 7}, {"==", 8}, {"!=", 9}};
// The largest constant: the word (constant + 441) stays a 32-bit value.
constexpr long long kLargestConstant = 2147483647LL - cond::kConstantBase;
// The deepest nesting of parentheses and "not" a condition may have: far more
// than a reader writes, and little enough stack for the parser's recursion.
constexpr int kDeepestNesting = 64;

} // namespace

// Sets the whole state back first, so one parser can read many conditions. After a failure the
// words may hold a part of the condition, and error is written on failure alone.
bool ConditionParser::Parse(const std::string& text, cond::Expr& words, std::string& error)
{
    m_text = text;
    m_at = 0;
    m_hasPeeked = false;
    m_depth = 0;
    m_error.clear();
    words.clear();
    // A complete condition must be followed by the end of the text: "done done" reads the first
    // name and is refused at the second.
    const bool parsed = Or(words) && (Peek().kind == Kind::End || Fail("\"" + Peek().text + "\" after the condition"));
    if (!parsed)
        error = m_error;
    return parsed;
}

bool ConditionParser::Fail(const std::string& what)
{
    // The first reason is the one closest to the cause; rules further out must not replace it.
    if (m_error.empty())
        m_error = what;
    return false;
}

ConditionParser::Token ConditionParser::Next()
{
    if (m_hasPeeked) {
        m_hasPeeked = false;
        return m_peeked;
    }
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
        ++m_at;
    Token token;
    // The position may stand one past the end after a last "<", hence the comparison by >= and not
    // by equality.
    if (m_at >= m_text.size())
        return token;
    const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const std::size_t begin = m_at;
    // A word that begins with a digit runs on through letters, so "12ab" is one token that Operand
    // refuses.
    if (std::isdigit(static_cast<unsigned char>(m_text[m_at]))) {
        while (m_at < m_text.size() && isWord(m_text[m_at]))
            ++m_at;
        token.kind = Kind::Number;
    } else if (isWord(m_text[m_at])) {
        while (m_at < m_text.size() && isWord(m_text[m_at]))
            ++m_at;
        token.kind = Kind::Name;
    } else {
        // Two characters are tried first, or "<=" would come out as "<" and "=".
        const std::string two = m_text.substr(m_at, 2);
        m_at += kComparisons.count(two) ? 2 : 1;
        token.kind = Kind::Symbol;
    }
    token.text = m_text.substr(begin, m_at - begin);
    return token;
}

const ConditionParser::Token& ConditionParser::Peek()
{
    if (!m_hasPeeked) {
        m_peeked = Next();
        m_hasPeeked = true;
    }
    return m_peeked;
}

bool ConditionParser::Joined(const char* word, std::int32_t code, bool (ConditionParser::*operand)(cond::Expr&),
                             cond::Expr& out)
{
    if (!(this->*operand)(out))
        return false;
    // Any other word stays peeked for the looser rule. The fold leans left: "a or b or c" becomes
    // (a or b) or c.
    while (Peek().kind == Kind::Name && Peek().text == word) {
        Next();
        cond::Expr right;
        if (!(this->*operand)(right))
            return false;
        out = cond::op(code, out, right);
    }
    return true;
}

bool ConditionParser::Or(cond::Expr& out) { return Joined("or", 2, &ConditionParser::Xor, out); }

bool ConditionParser::Xor(cond::Expr& out) { return Joined("xor", 3, &ConditionParser::And, out); }

bool ConditionParser::And(cond::Expr& out) { return Joined("and", 1, &ConditionParser::Not, out); }

bool ConditionParser::Nested(bool (ConditionParser::*inner)(cond::Expr&), cond::Expr& out)
{
    // Level 64 is still read and level 65 is refused.
    if (m_depth >= kDeepestNesting)
        return Fail("the condition nests deeper than " + std::to_string(kDeepestNesting) + " levels");
    ++m_depth;
    const bool parsed = (this->*inner)(out);
    --m_depth;
    return parsed;
}

bool ConditionParser::Not(cond::Expr& out)
{
    if (Peek().kind == Kind::Name && Peek().text == "not") {
        Next();
        cond::Expr operand;
        if (!Nested(&ConditionParser::Not, operand))
            return false;
        out = cond::not_(operand);
        return true;
    }
    return Comparison(out);
}

// Takes one comparison at most: in "1 < 2 < 3" the second "<" is left over, and Parse refuses it.
bool ConditionParser::Comparison(cond::Expr& out)
{
    if (!Operand(out))
        return false;
    const auto comparison = Peek().kind == Kind::Symbol ? kComparisons.find(Peek().text) : kComparisons.end();
    if (comparison == kComparisons.end())
        return true;
    Next();
    cond::Expr right;
    if (!Operand(right))
        return false;
    out = cond::op(comparison->second, out, right);
    return true;
}

bool ConditionParser::Operand(cond::Expr& out)
{
    const Token token = Next();
    switch (token.kind) {
    case Kind::End: return Fail("the condition ends too early");
    case Kind::Number: {
        char* end = nullptr;
        const long long value = std::strtoll(token.text.c_str(), &end, 10);
        // The length test also keeps out numbers so long that strtoll would clamp them.
        if (end == nullptr || *end != '\0' || token.text.size() > 10 || value > kLargestConstant)
            return Fail("\"" + token.text + "\" is not a whole number from 0 to " + std::to_string(kLargestConstant));
        out = cond::k(static_cast<std::int32_t>(value));
        return true;
    }
    case Kind::Name: {
        const auto variable = m_variables.find(token.text);
        if (variable == m_variables.end())
            return Fail("\"" + token.text + "\" is no condition variable");
        out = cond::var(variable->second);
        return true;
    }
    case Kind::Symbol:
        if (token.text == "(") {
            if (!Nested(&ConditionParser::Or, out))
                return false;
            // The end of the text has an empty token text and fails here too.
            if (Next().text != ")")
                return Fail("a \"(\" is not closed");
            return true;
        }
        return Fail("\"" + token.text + "\" where an operand belongs");
    }
    return false;
}
