/*
 * Turns a scrambled index held in memory into name mappings and checksums, working in the caller's
 * buffer and splitting the text before the end marker into words.
 */
#include "zanith/io/fileIndexText.h"

#include "brum/CrcChecker.h"
#include "brum/FileScrambling.h"

#include <cctype>
#include <cstring>

namespace zanith {
namespace io {

namespace {

// Reads the next white-space separated word of text from position on.
bool nextWord(const char* text, std::size_t size, std::size_t& position, std::string& word)
{
    while (position < size && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    const std::size_t start = position;
    while (position < size && !std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    // At the end of the text start equals size, so the word is empty and the answer is false.
    word.assign(text + start, position - start);
    return !word.empty();
}

} // namespace

bool readFileIndexText(char* bytes, std::uint32_t size, std::int32_t seed, std::map<std::string, std::string>& map)
{
    brum::scrambling::UnscrambleIndex(reinterpret_cast<std::uint8_t*>(bytes), size, seed);
    const std::uint32_t markerLength = brum::scrambling::kIndexMarkerLength;
    // The size test comes first, or the subtraction would point before the buffer.
    if (size < markerLength || std::memcmp(bytes + size - markerLength, brum::scrambling::kIndexMarker, markerLength) != 0)
        return false;

    const std::size_t end = size - markerLength;
    std::size_t position = 0;
    std::string stored, logical, checksumText;
    std::uint32_t checksum = 0;
    while (nextWord(bytes, end, position, stored) && nextWord(bytes, end, position, logical) &&
           nextWord(bytes, end, position, checksumText) && brum::CrcChecker::ParseCrc(checksumText, checksum)) {
        // Reached only with all three words read, so a cut-off triple enters nothing; a logical
        // name listed twice keeps its later stored name.
        map[logical] = stored;
        brum::CrcChecker::SetCrc(logical.c_str(), checksum, false);
    }
    return true;
}

} // namespace io
} // namespace zanith
