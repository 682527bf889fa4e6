#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// The subtitles of the videos the menu movies play: one SubRip file per video
// and language, loaded when the movie asks for the video's path and kept by
// the video's name until erased. Main thread only.
class FlashSubtitlesManager
{
public:
    // A cue's text holds its first line (up to 255 characters) and the lines
    // after it as long as the whole stays within kMaxCueText characters; the
    // file's line breaks are kept.
    static constexpr std::size_t kMaxLine = 255;
    static constexpr std::size_t kMaxCueText = 254;

    struct Cue
    {
        std::int32_t start = 0;
        std::int32_t end = 0;
        std::string text;
    };

    // Made by the first caller of GetInstance; destroyed with DestroyInstance.
    static FlashSubtitlesManager* s_instance;
    static FlashSubtitlesManager* GetInstance();
    static void DestroyInstance();

    // Loads the video's subtitle file unless the name is already known. A
    // name whose file does not open stays unknown, so a later load tries
    // again.
    void Load(const char* videoName);
    // The text of the first cue, in file order, with start <= ms <= end; ""
    // when there is none or the name is unknown.
    const char* GetText(const char* videoName, std::int32_t ms) const;
    void Erase(const char* videoName);
    void Clear();
    bool IsLoaded(const char* videoName) const;

    // The normalised subtitle file name of a video for a language: the name
    // up to the character before its first "ogg", the language's suffix and
    // ".srt". False when the name has no "ogg" after a first character.
    static bool GetSubtitleName(const char* videoName, std::int32_t language, std::string& out);
    // A timing line "h:m:s,ms --> h:m:s,ms" (decimal fields) into start and
    // end in milliseconds. False for any other line, and for times that do
    // not fit 32 bits; when only the end does not read, start becomes 0.
    static bool ParseTimes(const char* line, std::int32_t& start, std::int32_t& end);
    // The cues of a SubRip file, in file order.
    static std::vector<Cue> ReadCues(std::FILE* file);

private:
    std::map<std::string, std::vector<Cue>> m_cues;
};
