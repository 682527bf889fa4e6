#pragma once

#include <ctime>

namespace kolvane {

// The calendar clock (seconds, as the C library's time gives them) behind the
// lifetime of a located address. Tests put their own clock in its place.
class CalendarClock
{
public:
    using Function = std::time_t (*)();

    CalendarClock() = delete;

    static std::time_t Now();
    // Null puts the C library's time back.
    static void Set(Function clock);
};

} // namespace kolvane
