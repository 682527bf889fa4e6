#include "webmoor/HttpDate.h"

#include <cstring>
#include <ctime>

namespace webmoor {

namespace {

const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kWeekdays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// The decimal value of count characters; -1 unless every one is a digit.
int Field(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

int Month(const char* text)
{
    for (int i = 0; i < 12; ++i)
        if (std::strncmp(text, kMonths[i], 3) == 0)
            return i;
    return -1;
}

// The fields counted as UTC; false when a field is not digits, is out of
// its range (which timegm would roll over into the next day or month), or
// the moment does not fit 32 bits.
bool ToSeconds(int year, int month, int day, int hour, int minute, int second, std::uint32_t& seconds)
{
    if (year < 0 || month < 0 || month > 11 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return false;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const long long value = static_cast<long long>(timegm(&fields));
    if (value < 0 || value > 0xFFFFFFFFLL)
        return false;
    seconds = static_cast<std::uint32_t>(value);
    return true;
}

int CurrentYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_year + 1900;
}

} // namespace

Result ParseHttpDate(const char* text, std::uint32_t& seconds)
{
    if (!text)
        return kErrorInvalidArgument;
    const std::size_t length = std::strlen(text);
    std::uint32_t value = 0;
    if (length == 20) {
        if (text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
            (text[19] != 'Z' && text[19] != 'z'))
            return kErrorInvalidArgument;
        if (!ToSeconds(Field(text, 4), Field(text + 5, 2) - 1, Field(text + 8, 2), Field(text + 11, 2),
                       Field(text + 14, 2), Field(text + 17, 2), value))
            return kErrorInvalidArgument;
    } else if (length == 29) {
        const int month = Month(text + 8);
        if (month < 0)
            return kErrorInvalidArgument;
        if (!ToSeconds(Field(text + 12, 4), month, Field(text + 5, 2), Field(text + 17, 2), Field(text + 20, 2),
                       Field(text + 23, 2), value))
            return kErrorInvalidArgument;
    } else if (length >= 30 && length <= 33) {
        const char* comma = static_cast<const char*>(std::memchr(text, ',', 10));
        if (!comma)
            return kErrorInvalidArgument;
        const std::size_t c = static_cast<std::size_t>(comma - text);
        bool known = false;
        for (const char* day : kWeekdays)
            known = known || (std::strlen(day) == c && std::strncmp(text, day, c) == 0);
        const int month = known ? Month(text + c + 5) : -1;
        if (month < 0)
            return kErrorInvalidArgument;
        // A two-digit year more than 50 years ahead belongs to the previous century.
        const int currentYear = CurrentYear();
        const int shortYear = Field(text + c + 9, 2);
        if (shortYear < 0)
            return kErrorInvalidArgument;
        int year = currentYear / 100 * 100 + shortYear;
        if (year > currentYear + 50)
            year -= 100;
        if (!ToSeconds(year, month, Field(text + c + 2, 2), Field(text + c + 12, 2), Field(text + c + 15, 2),
                       Field(text + c + 18, 2), value))
            return kErrorInvalidArgument;
    } else {
        return kErrorInvalidArgument;
    }
    seconds = value;
    return kSuccess;
}

} // namespace webmoor
