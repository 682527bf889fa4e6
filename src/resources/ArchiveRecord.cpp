/*
 * Parses, builds and checks the record of the game's archives. CheckFolder ties the parts
 * together: it loads the record's text, has Read turn it into entries, looks for archives the
 * record leaves out, then compares the size and checksum of each named archive with its entry. It
 * stops at the first problem, and that one alone is reported. Of and Text go the other way, from
 * an archive's bytes to an entry and from entries to text that Read takes back.
 */
#include "resources/ArchiveRecord.h"

#include "brum/CrcChecker.h"
#include "brum/FileStream.h"

#include <algorithm>
#include <set>
#include <vector>

const char* const ArchiveRecord::kFileName = "archives.sum";

namespace {

// A record of six short lines is far below this; a longer file is not one
// the content tool wrote, and is not read whole into memory.
constexpr std::uint32_t kMaxRecordBytes = 4096;
// The checksum is taken over the file in pieces of this size.
constexpr std::uint32_t kChunkBytes = 64 * 1024;

std::string Line(std::size_t number, const std::string& what) { return "line " + std::to_string(number) + ": " + what; }

// A data-folder file; false when it is not there (or not a file that opens).
bool Exists(const std::string& path)
{
    // Opening is the test, so a file that exists but cannot be opened counts as absent here.
    brum::FileStream file(path.c_str(), brum::ios::READ);
    return file.IsOpen();
}

} // namespace

const std::vector<std::string>& ArchiveRecord::GameArchives()
{
    // A local static is built on the first call, so the list is ready even for a caller that runs
    // during static initialisation.
    static const std::vector<std::string> archives = {"data_1", "data_2", "data_3", "data_4", "data_5", "data_6"};
    return archives;
}

bool ArchiveRecord::Read(std::string_view text, std::string& error)
{
    const std::vector<std::string>& archives = GameArchives();
    // Entries gather in a local list and replace m_entries only at the end, so a text that fails
    // halfway leaves the earlier entries untouched.
    std::vector<Entry> entries;
    std::set<std::string> named;
    std::size_t number = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        ++number;
        const std::size_t end = text.find('\n', at);
        // A line without its end is a record cut short.
        if (end == std::string_view::npos) {
            error = Line(number, "the record ends inside a line");
            return false;
        }
        const std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Exactly three fields, one space between them.
        const std::size_t first = line.find(' ');
        // A missing first space is carried over as npos, so the one test below catches a line with
        // no space as well as a line with one. In "data_1 10 5" the spaces are at 6 and 9, and the
        // search from 10 must find no third. Two spaces in a row fail too, since the second
        // already ends an empty field.
        const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
        if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos) {
            error = Line(number, "a line is \"name size crc\"");
            return false;
        }
        Entry entry;
        entry.name = std::string(line.substr(0, first));
        // Names come from a file outside the program and become paths: only
        // the game's archive names are taken.
        if (std::find(archives.begin(), archives.end(), entry.name) == archives.end()) {
            error = Line(number, "\"" + entry.name + "\" is no archive of the game");
            return false;
        }
        if (!named.insert(entry.name).second) {
            error = Line(number, entry.name + " is named twice");
            return false;
        }
        // Sizes take the same form as checksums: unsigned 32-bit decimal.
        if (!brum::CrcChecker::ParseCrc(line.substr(first + 1, second - first - 1), entry.size) ||
            !brum::CrcChecker::ParseCrc(line.substr(second + 1), entry.crc)) {
            error = Line(number, "the size and the crc are unsigned decimal numbers below 2^32");
            return false;
        }
        entries.push_back(std::move(entry));
    }
    // An empty text never enters the loop and is refused here. Line number 0 marks a fault of the
    // text as a whole.
    if (entries.empty()) {
        error = Line(0, "the record names no archive");
        return false;
    }
    m_entries = std::move(entries);
    return true;
}

ArchiveRecord::Entry ArchiveRecord::Of(const std::string& name, const void* data, std::size_t size)
{
    Entry entry;
    entry.name = name;
    entry.size = static_cast<std::uint32_t>(size);
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The checksum so far is the start value for the next piece, beginning at 0, so the result
    // covers the whole block. 150000 bytes go in as 65536, 65536 and 18928. CheckFolder chains its
    // pieces the same way, which is what makes the two checksums comparable.
    for (std::size_t done = 0; done < size;) {
        const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::size_t>(size - done, kChunkBytes));
        entry.crc = brum::CrcChecker::ComputeCrc(bytes + done, piece, entry.crc);
        done += piece;
    }
    return entry;
}

std::string ArchiveRecord::Text(const std::vector<Entry>& entries)
{
    // Even the last line gets its '\n', because Read takes a line without one as a record cut
    // short.
    std::string text;
    for (const Entry& entry : entries)
        text += entry.name + " " + std::to_string(entry.size) + " " + std::to_string(entry.crc) + "\n";
    return text;
}

ArchiveRecord::Folder ArchiveRecord::CheckFolder(const std::string& folder, std::string& message)
{
    message.clear();
    // An empty folder stays empty instead of becoming "/", so the names are then looked up
    // relative to the working directory.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const std::string recordPath = base + kFileName;
    const std::vector<std::string>& archives = GameArchives();
    // Matters only when the record does not open: it separates a folder with the engine's data
    // alone from one whose record was lost.
    const bool anyArchive =
        std::any_of(archives.begin(), archives.end(), [&](const std::string& name) { return Exists(base + name); });
    brum::FileStream file(recordPath.c_str(), brum::ios::READ);
    if (!file.IsOpen()) {
        if (!anyArchive)
            return Folder::kEngineOnly;
        message = recordPath + " is missing: the data folder holds the game's archives without their record";
        return Folder::kDamaged;
    }
    const std::uint32_t recordSize = file.GetSize();
    // The limit is checked before the text is allocated, so the file's length cannot ask for more
    // than kMaxRecordBytes.
    if (recordSize > kMaxRecordBytes) {
        message = recordPath + " is damaged: it is " + std::to_string(recordSize) + " bytes long, a record at most " +
                  std::to_string(kMaxRecordBytes);
        return Folder::kDamaged;
    }
    std::string text(recordSize, '\0');
    // An empty record skips the read and is left to Read, which refuses it for naming no archive.
    // A short read counts as a failure, or the rest of the text would be parsed as NUL characters.
    if (recordSize > 0 && file.Read(&text[0], recordSize) != static_cast<std::int32_t>(recordSize)) {
        message = recordPath + " cannot be read";
        return Folder::kDamaged;
    }
    file.Close();
    ArchiveRecord record;
    std::string error;
    if (!record.Read(text, error)) {
        message = recordPath + " is damaged: " + error;
        return Folder::kDamaged;
    }
    // An archive of the folder that the record leaves out was not written
    // with it (or the record lost its line).
    for (const std::string& name : archives) {
        const auto& entries = record.Entries();
        // The list is searched first, so only an unnamed archive is looked up on disk. One that is
        // neither named nor there is no damage.
        if (std::none_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; }) &&
            Exists(base + name)) {
            message = base + name + " is damaged: " + recordPath + " does not name it";
            return Folder::kDamaged;
        }
    }
    // One buffer serves all the archives, so memory use does not depend on how large they are.
    std::vector<unsigned char> chunk(kChunkBytes);
    for (const Entry& entry : record.Entries()) {
        const std::string path = base + entry.name;
        brum::FileStream archive(path.c_str(), brum::ios::READ);
        if (!archive.IsOpen()) {
            message = path + " is missing";
            return Folder::kDamaged;
        }
        const std::uint32_t size = archive.GetSize();
        // Comparing the size first finds a cut or emptied archive without reading its contents.
        if (size != entry.size) {
            message = path + " is damaged: it is " + std::to_string(size) + " bytes long, its record says " +
                      std::to_string(entry.size);
            return Folder::kDamaged;
        }
        // Starts at 0 for each archive; a value carried over from the one before would spoil the
        // comparison.
        std::uint32_t crc = 0;
        for (std::uint32_t done = 0; done < size;) {
            const std::uint32_t piece = std::min(size - done, kChunkBytes);
            if (archive.Read(chunk.data(), piece) != static_cast<std::int32_t>(piece)) {
                message = path + " cannot be read";
                return Folder::kDamaged;
            }
            crc = brum::CrcChecker::ComputeCrc(chunk.data(), piece, crc);
            done += piece;
        }
        if (crc != entry.crc) {
            message = path + " is damaged: its checksum is not the one its record holds";
            return Folder::kDamaged;
        }
    }
    return Folder::kGame;
}
