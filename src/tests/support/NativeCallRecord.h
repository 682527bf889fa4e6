#pragma once

// A host-function call as the script engine makes it, over a real player's
// environment: the arguments pushed last first (argument 0 highest), the
// result preset undefined, the stack given back when the call goes.

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace gametest {

// A value as the tests compare it: "-" undefined, numbers as integers,
// flags as "true" and "false", anything else as its text.
inline std::string Shown(const vantle::ASValue& value)
{
    if (value.isUndefined())
        return "-";
    if (value.isBool())
        return value.toBool() ? "true" : "false";
    if (value.isNumber())
        return std::to_string(static_cast<long long>(value.toNumber()));
    return value.toCStr();
}

// One call held open: the arguments pushed when it is made (argument 0
// highest, over whatever the stack already held), given back when it goes,
// for tests that look at the call record itself before or after the native.
struct PushedCall
{
    PushedCall(vantle::ASEnvironment& env, const std::vector<vantle::ASValue>& arguments)
        : m_env(env)
        , m_pushed(static_cast<std::int32_t>(arguments.size()))
    {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
            env.push(*it);
        fn.result = &result;
        fn.env = &env;
        fn.nargs = m_pushed;
        fn.firstArgBottomIndex = env.getTopIndex();
    }
    ~PushedCall() { m_env.drop(m_pushed); }
    PushedCall(const PushedCall&) = delete;
    PushedCall& operator=(const PushedCall&) = delete;

    vantle::ASValue result;
    vantle::FunctionCall fn;

private:
    vantle::ASEnvironment& m_env;
    std::int32_t m_pushed;
};

class NativeCaller
{
public:
    // Over a player of its own, or over a movie's.
    NativeCaller() = default;
    explicit NativeCaller(vantle::Player* player) : m_player(player) {}

    // The answer of one call of the native with the arguments.
    vantle::ASValue Call(vantle::NativeFunction native, const std::vector<vantle::ASValue>& arguments = {})
    {
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it)
            m_env.push(*it);
        vantle::ASValue result;
        vantle::FunctionCall fn;
        fn.result = &result;
        fn.env = &m_env;
        fn.nargs = static_cast<std::int32_t>(arguments.size());
        fn.firstArgBottomIndex = m_env.getTopIndex();
        native(fn);
        m_env.drop(static_cast<std::int32_t>(arguments.size()));
        return result;
    }

    // A new script object of the caller's player, as a value.
    vantle::ASValue Object()
    {
        vantle::ASValue value;
        value.setObject(new vantle::ASObject(m_player.get()));
        return value;
    }
    static vantle::ASValue Flag(bool on)
    {
        vantle::ASValue value;
        value.setBool(on);
        return value;
    }
    // A member of an object value as a number (NaN when absent).
    static double Member(const vantle::ASValue& object, const char* name)
    {
        vantle::ASValue member;
        if (object.toObject() == nullptr || !object.toObject()->getMember(-1, vantle::String(name), &member))
            return std::numeric_limits<double>::quiet_NaN();
        return member.toNumber();
    }

    vantle::Player* GetPlayer() const { return m_player.get(); }

private:
    vantle::SmartPtr<vantle::Player> m_player{new vantle::Player()};
    vantle::ASEnvironment m_env{m_player.get()};
};

} // namespace gametest
