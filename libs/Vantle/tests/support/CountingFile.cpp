/*
 * Serves a byte vector through a File built on static callbacks. The reading and seeking callbacks
 * get their object back from the data pointer and share one position, kept between 0 and the size.
 * The object must stay at its address while the file is in use.
 */
#include "support/CountingFile.h"

#include <algorithm>
#include <cstring>

namespace vantle_test {

namespace {

int writeNothing(const void*, int, void*)
{
    return 0;
}

} // namespace

CountingFile::CountingFile(std::vector<std::uint8_t> bytes)
    : m_bytes(std::move(bytes))
    , m_file(this, read, writeNothing, seek, seekToEnd, tell, getEof, nullptr)
{
}

int CountingFile::read(void* dst, int bytes, void* data)
{
    auto* self = static_cast<CountingFile*>(data);
    ++self->m_reads;
    // With 8 bytes held and the position at 5, a request for 10 gives 3. At the end it gives 0 and
    // still counts as a read.
    int count = std::max(0, std::min(bytes, int(self->m_bytes.size()) - self->m_position));
    if (count > 0)
        std::memcpy(dst, self->m_bytes.data() + self->m_position, std::size_t(count));
    self->m_position += count;
    return count;
}

int CountingFile::seek(int position, void* data)
{
    auto* self = static_cast<CountingFile*>(data);
    ++self->m_seeks;
    self->m_seekTargets.push_back(position);
    self->m_position = std::clamp(position, 0, int(self->m_bytes.size()));
    return self->m_position == position ? 0 : vantle::File::kSeekError;
}

int CountingFile::seekToEnd(void* data)
{
    auto* self = static_cast<CountingFile*>(data);
    // Counts as a seek but records no target, so seeks() can exceed seekTargets().size().
    ++self->m_seeks;
    self->m_position = int(self->m_bytes.size());
    return 0;
}

int CountingFile::tell(const void* data)
{
    return static_cast<const CountingFile*>(data)->m_position;
}

bool CountingFile::getEof(void* data)
{
    auto* self = static_cast<CountingFile*>(data);
    return self->m_position >= int(self->m_bytes.size());
}

} // namespace vantle_test
