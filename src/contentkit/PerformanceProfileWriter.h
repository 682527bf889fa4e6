#pragma once

#include <string>
#include <vector>

#include "contentkit/RecordWriter.h"

namespace contentkit {

// One performance profile as the application reads it: its name, six 16.16
// values (raw words), seven integers and 41 flags, numbered from 1 in the
// arrays' order.
struct ProfileRecord
{
    std::string name;
    std::int32_t values[6] = {};
    std::int32_t integers[7] = {};
    std::uint8_t flags[41] = {};
};

// A record's stored bytes: the name, then the options in their stored order
// (values 1-3, flag 1, integer 1, flags 2-4, value 4, integer 2, flags 5-9,
// value 5, flag 10, value 6, flags 11-14, integer 3, flags 15-28, integers
// 4-7, flags 29-41).
Bytes BuildProfileRecord(const ProfileRecord& record);

// "data/structs/PerformanceProfiles.gmap": the record count, then each
// record's size and bytes.
Bytes BuildPerformanceProfiles(const std::vector<ProfileRecord>& records);

} // namespace contentkit
