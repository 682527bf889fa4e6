#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The record of the game's numbered archives that the content tool writes
// beside them in the data folder ("archives.sum"): one line per archive,
// "name size crc\n", the size in bytes and zlib's CRC-32 of the whole file,
// both unsigned decimal numbers. The program checks its data folder against
// it before it opens the archives, so that a missing, emptied or overwritten
// archive stops the start with its name instead of playing without it.
class ArchiveRecord
{
public:
    struct Entry
    {
        std::string name;
        std::uint32_t size = 0;
        std::uint32_t crc = 0;
    };

    // What a data folder holds.
    enum class Folder
    {
        kEngineOnly, // the engine's data alone: no game archive and no record
        kGame,       // every archive whole, as its record says
        kDamaged,    // an archive or the record is missing, damaged or unreadable
    };

    // The record's file name in the data folder.
    static const char* const kFileName;
    // The game's archives, the only names a record holds.
    static const std::vector<std::string>& GameArchives();

    // Reads a record's text; false with "line N: what" (N from 1; 0 for the
    // text as a whole) when it is not a well-formed record of one game
    // archive or more, each named once. The entries are those of the last
    // text read whole.
    bool Read(std::string_view text, std::string& error);
    const std::vector<Entry>& Entries() const { return m_entries; }

    // The record of one archive's bytes, and the text of a list of them.
    static Entry Of(const std::string& name, const void* data, std::size_t size);
    static std::string Text(const std::vector<Entry>& entries);

    // Checks a data folder (a path, no trailing '/' needed): every archive
    // the record names is there with its size and checksum, and every game
    // archive there is named. For kDamaged,
    // message names the missing or damaged file by its path and says what is
    // wrong with it; empty otherwise.
    static Folder CheckFolder(const std::string& folder, std::string& message);

private:
    std::vector<Entry> m_entries;
};
