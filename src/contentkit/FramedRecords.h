#pragma once

#include "contentkit/RecordWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace contentkit {

// The framing of the metatypes file and of gmaps: the count, then each
// record's length and bytes.
Bytes BuildFramedRecords(const std::vector<Bytes>& records);

// The object record header: type id, metatype, name, then the kind's fields.
Bytes BuildObjectHeader(std::int32_t typeId, std::int32_t metatype, const std::string& name, const Bytes& fields = {});

} // namespace contentkit
