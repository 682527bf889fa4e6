/*
 * Turns a video's name into the name of a subtitle file, reads that file's cues and answers with
 * the text due at a given millisecond. Load runs the whole path: GetSubtitleName builds the name,
 * ReadCues collects the cues with the help of ParseTimes, and m_cues keeps them under the video's
 * name. GetText only searches what Load has stored. The key leaves out the language, so after a
 * change of language a video's cues must be erased before Load reads the other file.
 */
#include "shell/FlashSubtitlesManager.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "brum/Fs.h"
#include "resources/FileManager.h"
#include "resources/FileStream.h"
#include "resources/StringTable.h"

FlashSubtitlesManager* FlashSubtitlesManager::s_instance = nullptr;

namespace {

// Indexed by the string table's language number, so the order matters.
const char* const kLanguageSuffixes[] = {"_english", "_french",   "_german", "_italian",   "_spanish",
                                         "_japanese", "_korean", "_chinese", "_brazilian", "_russian"};

// One decimal field as the C library's "%d" reads it (leading blanks and a
// sign allowed), in 64 bits; false when no digit or when out of range.
bool ReadField(const char*& text, std::int64_t& value)
{
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it; a leftover ERANGE would reject a good
    // number.
    errno = 0;
    const long long read = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    text = end;
    value = read;
    return true;
}

// "h:m:s,ms" at the start of text, in milliseconds within 32 bits.
bool ReadTime(const char* text, std::int32_t& ms)
{
    std::int64_t fields[4] = {};
    const char separators[] = {':', ':', ','};
    for (int i = 0; i < 4; ++i) {
        if (!ReadField(text, fields[i]))
            return false;
        // Each field is bounded so the sum below cannot overflow 64 bits.
        if (fields[i] > std::numeric_limits<std::int32_t>::max() || fields[i] < std::numeric_limits<std::int32_t>::min())
            return false;
        // Nothing is checked after the fourth field, which lets the start time be read with the
        // arrow still following it.
        if (i < 3 && *text++ != separators[i])
            return false;
    }
    // For "0:01:02,500" this is 0 + 60000 + 2000 + 500 = 62500. Minutes and seconds may exceed 59.
    const std::int64_t total = fields[0] * 3600000 + fields[1] * 60000 + fields[2] * 1000 + fields[3];
    if (total > std::numeric_limits<std::int32_t>::max() || total < std::numeric_limits<std::int32_t>::min())
        return false;
    ms = static_cast<std::int32_t>(total);
    return true;
}

bool IsBlankLine(const char* line) { return std::strcmp(line, "\n") == 0 || std::strcmp(line, "\r\n") == 0; }

} // namespace

FlashSubtitlesManager* FlashSubtitlesManager::GetInstance()
{
    if (!s_instance)
        s_instance = new FlashSubtitlesManager();
    return s_instance;
}

void FlashSubtitlesManager::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

bool FlashSubtitlesManager::GetSubtitleName(const char* videoName, std::int32_t language, std::string& out)
{
    const char* ogg = videoName ? std::strstr(videoName, "ogg") : nullptr;
    // The character before "ogg" (normally the dot) is replaced too: a name
    // that begins with "ogg" has none.
    if (!ogg || ogg == videoName)
        return false;
    const bool listed = language >= 0 && language < static_cast<std::int32_t>(std::size(kLanguageSuffixes));
    // "intro.ogg" with language 1 keeps the 5 characters "intro" and becomes "intro_french.srt"
    // before normalising. A language outside the list gets the English suffix.
    out.assign(videoName, static_cast<std::size_t>(ogg - videoName - 1));
    out += listed ? kLanguageSuffixes[language] : kLanguageSuffixes[0];
    out += ".srt";
    FileManager::NormalizeName(&out[0]);
    return true;
}

bool FlashSubtitlesManager::ParseTimes(const char* line, std::int32_t& start, std::int32_t& end)
{
    std::int32_t first = 0;
    if (!line || !ReadTime(line, first))
        return false;
    const char* arrow = std::strchr(line, '>');
    std::int32_t second = 0;
    // The end time begins two characters after the arrow's '>' ("> ").
    if (!arrow || arrow[1] == '\0' || !ReadTime(arrow + 2, second)) {
        if (arrow)
            start = 0;
        return false;
    }
    start = first;
    end = second;
    return true;
}

std::vector<FlashSubtitlesManager::Cue> FlashSubtitlesManager::ReadCues(std::FILE* file)
{
    std::vector<Cue> cues;
    if (!file)
        return cues;
    char line[kMaxLine + 1];
    for (;;) {
        std::int32_t start = 0;
        std::int32_t end = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, file)) {
            ParseTimes(line, start, end);
            // A cue's number line does not parse and leaves both at 0, so it is skipped. A cue
            // starting at 0 is still found by its end.
            found = start != 0 || end != 0;
        }
        if (!found)
            break;
        Cue cue;
        cue.start = start;
        cue.end = end;
        if (std::fgets(line, sizeof line, file))
            cue.text = line;
        while (std::fgets(line, sizeof line, file) && !IsBlankLine(line)) {
            // A line that does not fit is dropped whole, yet later ones are still tried: with 200
            // characters held, 60 more are refused and 40 then fit.
            if (cue.text.size() + std::strlen(line) <= kMaxCueText)
                cue.text += line;
        }
        cues.push_back(std::move(cue));
    }
    return cues;
}

void FlashSubtitlesManager::Load(const char* videoName)
{
    if (!videoName || m_cues.count(videoName))
        return;
    std::string name;
    const StringTable* table = StringTable::GetInstance();
    if (!GetSubtitleName(videoName, table ? table->GetLanguage() : StringTable::kNoLanguage, name))
        return;
    const std::int32_t id = FileManager::s_mgr ? FileManager::s_mgr->FindFile(name.c_str()) : -1;
    char stored[FileStream::kMaxPathLength];
    const char* fileName = name.c_str();
    if (id >= 0)
        fileName = FileStream::GetObfuscatedName(FileManager::s_mgr->GetPath(id), stored, sizeof stored);
    // Names come from movies: they are opened only inside the data folder.
    char path[brum::Fs::kPathBufferSize];
    if (!brum::fs::ResolveOutsidePath(fileName, brum::ios::LOC_DATA, path, sizeof path))
        return;
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return;
    std::vector<Cue> cues = ReadCues(file);
    std::fclose(file);
    // A file without cues is stored as an empty list, so it counts as loaded and is not read
    // again.
    m_cues.emplace(videoName, std::move(cues));
}

const char* FlashSubtitlesManager::GetText(const char* videoName, std::int32_t ms) const
{
    const auto it = videoName ? m_cues.find(videoName) : m_cues.end();
    if (it == m_cues.end())
        return "";
    // Both ends count: with cues 1000-2000 and 2000-3000, 2000 gives the first. The returned
    // pointer belongs to the stored cue and dies with Erase, Clear or DestroyInstance.
    for (const Cue& cue : it->second)
        if (cue.start <= ms && ms <= cue.end)
            return cue.text.c_str();
    return "";
}

void FlashSubtitlesManager::Erase(const char* videoName)
{
    if (videoName)
        m_cues.erase(videoName);
}

void FlashSubtitlesManager::Clear() { m_cues.clear(); }

bool FlashSubtitlesManager::IsLoaded(const char* videoName) const
{
    return videoName && m_cues.count(videoName) != 0;
}
