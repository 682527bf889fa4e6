#pragma once

#include <cstdint>

// The player profile's match history: five records of 884 bytes in one
// array, each beginning with the signed 32-bit time stamp written when the
// match ended. The profile overwrites the oldest and shows the newest.
constexpr std::int32_t kMatchRecordCount = 5;
constexpr std::int32_t kMatchRecordSize = 884;

// Record index of the array; null for a null array or an index outside 0 to 4.
std::uint8_t* GetMatchRecord(std::uint8_t* records, std::int32_t index);
// Index of the record with the smallest (oldest) or largest (newest) time
// stamp, compared signed; ties go to the lowest index, a null array gives 0.
std::int32_t FindOldestMatchRecord(const std::uint8_t* records);
std::int32_t FindNewestMatchRecord(const std::uint8_t* records);
