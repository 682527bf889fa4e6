#pragma once

#include <cstdint>
#include <functional>

class RecordReader;

// Reads a numbered data resource through the checked reader: read is handed
// a reader bounded by the resource. False, with one log line naming the
// resource id, when the resource cannot be opened or the reader went bad
// (what read kept is then the caller's to drop).
bool ReadResource(std::int32_t resource, const char* what, const std::function<void(RecordReader&)>& read);
