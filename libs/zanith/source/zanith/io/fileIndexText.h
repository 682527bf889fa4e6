#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace zanith {
namespace io {

// Reads the content of a file index in place: undoes its scrambling with
// seed, checks the marker at its end, then enters each complete "stored
// logical checksum" triple into map (logical name to stored name) and the
// static checksum of the logical name. False, with nothing changed, when the
// marker is missing. Reading stops at the first triple that is not whole.
bool readFileIndexText(char* bytes, std::uint32_t size, std::int32_t seed, std::map<std::string, std::string>& map);

} // namespace io
} // namespace zanith
