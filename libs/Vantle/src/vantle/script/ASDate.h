#pragma once

#include "vantle/script/ASObject.h"
#include "vantle/script/FunctionCall.h"

#include <cstdint>

namespace vantle {

// The script Date: the moment of its construction in whole seconds, split
// into local calendar fields by its getters (constant members of every
// instance). It never changes after construction.
class ASDate : public ASObject
{
public:
    // Seconds since 1970-01-01 00:00 UTC, in 64 bits so that dates after
    // 2038 stay right.
    using Clock = std::int64_t (*)();
    // The clock new dates read (tests); null restores the system's.
    static void setClock(Clock clock);

    explicit ASDate(Player* player);

    bool is(int classId) const override;
    std::int64_t getTimeSeconds() const { return m_time; }

    // A new Date of the calling environment's player, now; arguments are
    // not supported (one log line, then ignored).
    static void ctor(const FunctionCall& fn);
    // The getters leave the result unset when this is no Date.
    static void getDate(const FunctionCall& fn);
    static void getDay(const FunctionCall& fn);
    static void getFullYear(const FunctionCall& fn);
    static void getHours(const FunctionCall& fn);
    static void getMilliseconds(const FunctionCall& fn);
    static void getMinutes(const FunctionCall& fn);
    static void getMonth(const FunctionCall& fn);
    static void getSeconds(const FunctionCall& fn);
    static void getTime(const FunctionCall& fn);
    static void getYear(const FunctionCall& fn);

private:
    std::int64_t m_time;
};

} // namespace vantle
