#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantle_test {

// Makes folder (when missing) and writes bytes as its file "seed<index>".
// False, with a line on standard error, when the file cannot be written.
bool writeSeedFile(const std::string& folder, int index, const std::uint8_t* bytes, std::size_t size);
// Writes every seed, numbered from 0; false at the first that cannot be written.
bool writeSeedFiles(const std::string& folder, const std::vector<std::vector<std::uint8_t>>& seeds);

} // namespace vantle_test
