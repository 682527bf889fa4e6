#pragma once

#include <cstdint>
#include <string>

namespace vantle_test {

// Makes folder (when missing) and writes bytes as its file "seed<index>".
// False, with a line on standard error, when the file cannot be written.
bool writeSeedFile(const std::string& folder, int index, const std::uint8_t* bytes, std::size_t size);

} // namespace vantle_test
