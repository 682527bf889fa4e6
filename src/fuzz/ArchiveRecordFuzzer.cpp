// Reads arbitrary bytes as the archives' record. A refused text leaves the
// entries of the last one read; an accepted one names one to all of the game
// archives, each once, and reads back the same from its own written form.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "resources/ArchiveRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 16)
        return 0;
    // Exactly the input, so that the sanitizer sees any byte read past it.
    const std::string text(reinterpret_cast<const char*>(data), size);
    ArchiveRecord record;
    std::string error;
    if (!record.Read(text, error)) {
        if (error.empty() || !record.Entries().empty())
            std::abort();
        return 0;
    }
    if (record.Entries().empty() || record.Entries().size() > ArchiveRecord::GameArchives().size())
        std::abort();
    ArchiveRecord again;
    if (!again.Read(ArchiveRecord::Text(record.Entries()), error))
        std::abort();
    for (std::size_t i = 0; i < record.Entries().size(); ++i) {
        const ArchiveRecord::Entry& a = record.Entries()[i];
        const ArchiveRecord::Entry& b = again.Entries()[i];
        if (a.name != b.name || a.size != b.size || a.crc != b.crc)
            std::abort();
    }
    return 0;
}
