/*
 * Keeps compiled shader stages by name and builds the two texts that identify a shader variant:
 * the code name and the shader-pak key. Both end with the global header, so a header that is not
 * empty has to be loaded before the first text is built, or the same inputs give different texts
 * later. The pak index is one text buffer cut into strings in place, plus a map of pointers into
 * it. A pak lookup builds a key in a process buffer, searches the map and releases the buffer. The
 * header load takes a lock; the index load takes none and has to be finished before other threads
 * look up entries.
 */
#include "zanith/video/shader/ICodeShaderManager.h"

#include "zanith/core/ProcessBuffer.h"
#include "zanith/io/IFileSystem.h"
#include "zanith/io/IReadFile.h"
#include "zanith/os/Printer.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace zanith {
namespace video {

namespace {

// Both files are optional (a missing one leaves the prefix empty and the
// pak flags false), so their absence is a note below the information level:
// a logger shows it only when asked for everything.
constexpr std::int32_t kMissingOptionalFileLevel = 0;

// One note for each missing data file, shared by the process's shader
// managers; the end of a manager sets them again, so that the next one (the
// driver of a later start in the same process) says what it misses too.
std::atomic<bool> g_warnMissingHeader{true};
std::atomic<bool> g_warnMissingIndex{true};

// A null text counts as empty, so the overloads without lengths accept null for a part that is
// absent.
std::size_t textLength(const char* text) { return text ? std::strlen(text) : 0; }

// Reads a whole file into text (NUL-terminated); answers the bytes actually read.
std::size_t readWholeFile(io::IReadFile* file, std::vector<char>& text)
{
    const std::int32_t size = file->getSize();
    // An empty file, or a negative size, still gives a buffer of one NUL, so text.data() can be
    // used as a C string in every case.
    text.assign(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    const std::int32_t read = size > 0 ? file->read(text.data(), static_cast<std::uint32_t>(size)) : 0;
    // A short read must not leave undefined bytes in the text.
    const std::size_t length = read > 0 ? static_cast<std::size_t>(read) : 0;
    // Cuts the buffer to what was read: if 7 of 10 bytes arrive, 8 characters stay, the text and
    // its NUL. Callers can rely on text.size() being the answer plus one.
    text.resize(length + 1);
    text[length] = '\0';
    return length;
}

char* processBufferText(std::size_t size)
{
    return static_cast<char*>(core::allocProcessBuffer(static_cast<std::uint32_t>(size)));
}

} // namespace

ICodeShaderManager::ICodeShaderManager() = default;

ICodeShaderManager::~ICodeShaderManager()
{
    // The map's keys and values point into m_indexText, so the map is emptied while that text
    // still exists.
    m_index.clear();
    g_warnMissingHeader.store(true);
    g_warnMissingIndex.store(true);
}

std::uint16_t ICodeShaderManager::removeUnusedShaders()
{
    // Shaders go first because a shader can hold the last outside reference to its code objects.
    // In the other order, those code objects would stay until the next call.
    const std::uint16_t removed = IShaderManager::removeUnusedShaders();
    m_codes.removeAll(false);
    return removed;
}

boost::intrusive_ptr<IShaderCode> ICodeShaderManager::getShaderCode(const char* name) const
{
    return m_codes.get(m_codes.getId(name));
}

std::uint16_t ICodeShaderManager::addShaderCode(const boost::intrusive_ptr<IShaderCode>& code)
{
    if (!code)
        return SShaderCodeCollection::InvalidId;
    // With false the entry borrows the name instead of owning it. That works because the entry's
    // reference keeps the code object alive, and the name lives inside that object.
    return m_codes.insert(code->getName(), code, false);
}

void ICodeShaderManager::loadGlobalHeader(const char* fileName)
{
    // Once the header is loaded, calls end here without touching the lock.
    if (getGlobalHeaderLength() != -1)
        return;
    std::lock_guard<std::mutex> guard(m_headerLoadLock);
    // Another thread may have finished the load while this one waited for the lock. Without the
    // second check the text would be written again under readers that already hold its pointer.
    if (getGlobalHeaderLength() != -1)
        return;
    io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
    io::IReadFilePtr file = fileSystem && fileName ? fileSystem->createAndOpenFile(fileName) : nullptr;
    if (!file) {
        // exchange answers the old value, so when several threads miss the file at once, only one
        // of them logs. The length stays -1, which is what lets a later call try again.
        if (g_warnMissingHeader.exchange(false))
            os::Printer::logf(kMissingOptionalFileLevel, "%s not found; if you do not need one, create an empty one",
                              fileName ? fileName : "");
        return;
    }
    const std::size_t length = readWholeFile(file.get(), m_header);
    // The range stops before the closing NUL. makeShaderPakKey turns the line feeds back into '^'
    // when it appends the header to a key.
    std::replace(m_header.begin(), m_header.end() - 1, '^', '\n');
    // This has to stay the last step. The release store pairs with the acquire load in
    // getGlobalHeaderLength, so a thread that sees a length of 0 or more also sees the finished
    // text. An empty file stores 0 and counts as loaded.
    m_headerLength.store(static_cast<std::int32_t>(length), std::memory_order_release);
}

void ICodeShaderManager::loadShaderPakIndex(const char* folder)
{
    if (m_indexLoaded)
        return;
    // The whole path, never cut: a shortened path would open another file.
    const std::string path = std::string(folder ? folder : "") + "/file.map";
    io::IFileSystem* fileSystem = m_driver ? m_driver->getFileSystem() : nullptr;
    io::IReadFilePtr file = fileSystem ? fileSystem->createAndOpenFile(path.c_str()) : nullptr;
    if (!file) {
        if (g_warnMissingIndex.exchange(false))
            os::Printer::logf(kMissingOptionalFileLevel,
                              "%s not found; if you do not use a shader pak, provide an %s (which can be empty in some cases)",
                              path.c_str(), path.c_str());
        return;
    }
    // Entries must not outlive the text they point into, and the next step overwrites that text.
    m_index.clear();
    const std::size_t length = readWholeFile(file.get(), m_indexText);
    // Set even when the file is empty or has no valid line, so such a file is not read again;
    // lookups then simply find nothing.
    m_indexLoaded = true;
    parseShaderPakIndex(m_indexText.data(), length, m_index);
}

// Cuts each line into strings by writing NULs over its delimiters. In "e;1,0,k" the ';' is at
// offset 1, the flags at 2 and 4 and the key at 6, giving the entry "k" -> "e". The flags get no
// storage of their own: isPreprocessed and hasDiscard read them at key[-4] and key[-2], so the
// distance between flags and key must not change.
void ICodeShaderManager::parseShaderPakIndex(char* text, std::size_t length, ShaderPakIndex& index)
{
    // Each line: entry name ';' flag sep flag sep key.
    char* const end = text + length;
    char* position = text;
    while (position < end) {
        char* lineEnd = static_cast<char*>(std::memchr(position, '\n', static_cast<std::size_t>(end - position)));
        if (!lineEnd)
            lineEnd = end;
        char* next = lineEnd < end ? lineEnd + 1 : end;
        // Also accepts line ends written as line feed plus carriage return; the usual opposite
        // order is handled where the key's end is found.
        if (next < end && *next == '\r')
            ++next;
        char* separator = static_cast<char*>(std::memchr(position, ';', static_cast<std::size_t>(lineEnd - position)));
        // A line without the separator and the four flag characters is skipped.
        if (separator && lineEnd - separator >= 5) {
            *separator = '\0';
            // Any character but '0' counts as set. The flag is stored as the byte 0 or 1 because
            // the readers compare with zero, and the character '0' is not zero.
            separator[1] = separator[1] == '0' ? 0 : 1;
            separator[3] = separator[3] == '0' ? 0 : 1;
            // The length check lets the key start at lineEnd at the latest, so a line that stops
            // right after its four flag characters gives an empty key.
            char* key = separator + 5;
            char* keyEnd = lineEnd;
            // The test against key keeps an empty key from being cut back into the flag
            // characters. For a last line without a line feed, the NUL below lands on
            // text[length], so that byte has to be writable.
            if (keyEnd > key && keyEnd[-1] == '\r')
                --keyEnd;
            *keyEnd = '\0';
            index.emplace(key, position); // the first line of a key counts
        }
        position = next;
    }
}

char* ICodeShaderManager::makeShaderCodeName(const char* name, std::size_t nameLength, const char* middle,
                                             std::size_t middleLength, const char* options, std::size_t optionsLength,
                                             std::size_t* outLength) const
{
    // The length is -1 while no header is loaded and then counts as 0. With a name of 3
    // characters, no middle, 1 option character and a header of 10, the length is 14 and the
    // buffer 15 bytes.
    const std::int32_t loaded = getGlobalHeaderLength();
    const std::size_t headerLength = loaded > 0 ? static_cast<std::size_t>(loaded) : 0;
    const std::size_t length = nameLength + middleLength + optionsLength + headerLength;
    char* text = processBufferText(length + 1);
    if (!text)
        return nullptr;
    char* out = text;
    for (const auto& part : {std::make_pair(name, nameLength), std::make_pair(middle, middleLength),
                             std::make_pair(options, optionsLength), std::make_pair(getGlobalHeader(), headerLength)}) {
        // Skips absent parts, including the null header pointer, because memcpy must not be given
        // null even for zero bytes. A null part needs a length of 0, since outLength reports the
        // sum of the given lengths.
        if (part.first && part.second) {
            std::memcpy(out, part.first, part.second);
            out += part.second;
        }
    }
    *out = '\0';
    if (outLength)
        *outLength = length;
    return text;
}

char* ICodeShaderManager::makeShaderCodeName(const char* name, const char* middle, const char* options,
                                             std::size_t* outLength) const
{
    return makeShaderCodeName(name, textLength(name), middle, textLength(middle), options, textLength(options),
                              outLength);
}

char* ICodeShaderManager::makeShaderPakKey(const char* name, std::size_t nameLength, std::uint32_t shaderType,
                                           const char* middle, std::size_t middleLength, const char* options,
                                           std::size_t optionsLength, std::size_t* outLength) const
{
    const std::int32_t loaded = getGlobalHeaderLength();
    const std::size_t headerLength = loaded > 0 ? static_cast<std::size_t>(loaded) : 0;
    // The 8 extra bytes are the six of ".vert;" or ".frag;", the second ';' and the NUL. For
    // "sky", "m" and "A" without a header the key "sky.vert;m;A" has 12 characters and the size is
    // 3 + 1 + 1 + 8 = 13.
    const std::size_t size = nameLength + middleLength + optionsLength + headerLength + 8;
    char* text = processBufferText(size);
    if (!text)
        return nullptr;
    std::string key;
    key.reserve(size);
    key.append(name ? name : "", name ? nameLength : 0);
    key += shaderType < 9 ? ".vert;" : ".frag;";
    key.append(middle ? middle : "", middle ? middleLength : 0);
    key += ';';
    const std::size_t optionsStart = key.size();
    key.append(options ? options : "", options ? optionsLength : 0);
    if (headerLength)
        key.append(getGlobalHeader(), headerLength);
    // The parser ends a line at a line feed, so no key in the index contains one. Only the part
    // from optionsStart on is converted; name and middle text are taken as they are.
    std::replace(key.begin() + static_cast<std::ptrdiff_t>(optionsStart), key.end(), '\n', '^');
    std::memcpy(text, key.c_str(), key.size() + 1);
    if (outLength)
        *outLength = key.size();
    return text;
}

const ICodeShaderManager::SShaderPakEntry* ICodeShaderManager::findShaderPakEntry(const char* key) const
{
    if (!m_indexLoaded || !key)
        return nullptr;
    const ShaderPakIndex::const_iterator it = m_index.find(key);
    // The answer points at the map's own node, so it is valid only as long as the index keeps its
    // entries.
    return it == m_index.end() ? nullptr : &*it;
}

const ICodeShaderManager::SShaderPakEntry* ICodeShaderManager::findInShaderPak(
    const char* name, std::size_t nameLength, std::uint32_t shaderType, const char* middle, std::size_t middleLength,
    const char* options, std::size_t optionsLength) const
{
    // Avoids building a key, which copies the whole header, when nothing could match.
    if (!m_indexLoaded || m_index.empty())
        return nullptr;
    char* key = makeShaderPakKey(name, nameLength, shaderType, middle, middleLength, options, optionsLength, nullptr);
    const SShaderPakEntry* entry = findShaderPakEntry(key);
    // The key was needed only for the comparison; the entry points into the index text, so it
    // outlives this buffer. If no buffer could be had, the null key has already given a null
    // entry.
    core::releaseProcessBuffer(key);
    return entry;
}

const ICodeShaderManager::SShaderPakEntry* ICodeShaderManager::findInShaderPak(const char* name,
                                                                              std::uint32_t shaderType,
                                                                              const char* middle,
                                                                              const char* options) const
{
    return findInShaderPak(name, textLength(name), shaderType, middle, textLength(middle), options,
                           textLength(options));
}

} // namespace video
} // namespace zanith
