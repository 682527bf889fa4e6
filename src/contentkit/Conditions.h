#pragma once

#include <cstdint>
#include <vector>

// The state machines' condition words, assembled: prefix form, left operand
// first; constants are stored as the value plus 441, every other word that is
// not an operator (0 to 9) is a variable.
namespace contentkit {
namespace cond {

using Expr = std::vector<std::int32_t>;

constexpr std::int32_t kConstantBase = 441;

inline Expr k(std::int32_t value) { return {value + kConstantBase}; }
inline Expr var(std::int32_t id) { return {id}; }
inline Expr op(std::int32_t code, const Expr& a, const Expr& b)
{
    Expr out{code};
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}
inline Expr not_(const Expr& a)
{
    Expr out{0};
    out.insert(out.end(), a.begin(), a.end());
    return out;
}
inline Expr and_(const Expr& a, const Expr& b) { return op(1, a, b); }
inline Expr or_(const Expr& a, const Expr& b) { return op(2, a, b); }
inline Expr xor_(const Expr& a, const Expr& b) { return op(3, a, b); }
inline Expr lt(const Expr& a, const Expr& b) { return op(4, a, b); }
inline Expr le(const Expr& a, const Expr& b) { return op(5, a, b); }
inline Expr gt(const Expr& a, const Expr& b) { return op(6, a, b); }
inline Expr ge(const Expr& a, const Expr& b) { return op(7, a, b); }
inline Expr eq(const Expr& a, const Expr& b) { return op(8, a, b); }
inline Expr ne(const Expr& a, const Expr& b) { return op(9, a, b); }
// The transition's words: the condition, then the target (-1 stops).
inline Expr to(const Expr& condition, std::int32_t target)
{
    Expr out;
    out.reserve(condition.size() + 1);
    out.insert(out.end(), condition.begin(), condition.end());
    out.push_back(target);
    return out;
}

} // namespace cond
} // namespace contentkit
