#pragma once

#include "vantle/io/File.h"

#include <cstdint>
#include <vector>

namespace vantle_test {

// A File over bytes held by the test that counts the calls made to it, so
// tests see what a reader above it does to its input. Seeks clamp to the
// bytes and answer 0, or 4 when clamped.
class CountingFile
{
public:
    explicit CountingFile(std::vector<std::uint8_t> bytes);

    vantle::File* file() { return &m_file; }
    int reads() const { return m_reads; }
    int seeks() const { return m_seeks; }
    int position() const { return m_position; }
    // Every seek's target, in order.
    const std::vector<int>& seekTargets() const { return m_seekTargets; }

private:
    static int read(void* dst, int bytes, void* data);
    static int seek(int position, void* data);
    static int seekToEnd(void* data);
    static int tell(const void* data);
    static bool getEof(void* data);

    std::vector<std::uint8_t> m_bytes;
    int m_position = 0;
    int m_reads = 0;
    int m_seeks = 0;
    std::vector<int> m_seekTargets;
    vantle::File m_file;
};

} // namespace vantle_test
