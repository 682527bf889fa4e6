#pragma once

#include <vector>

#include "contentkit/RecordWriter.h"
#include "profile/RanksMP.h"

namespace contentkit {

// A rank table resource as RanksMP reads it: the record count, then each
// record's title string id and experience.
Bytes BuildRankRecords(const std::vector<Structs::MPRank>& ranks);
Bytes BuildRankRecords(const std::vector<Structs::MPVeteran>& veterans);

} // namespace contentkit
