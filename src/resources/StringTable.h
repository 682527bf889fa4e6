#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

class StringPack;

// The localised texts of one language: the language file "text_<name>_lang"
// holds named packs of named entries, and a string id selects pack (bits 31
// to 16) and entry (bits 15 to 0). The application owns the one table; its
// constructor makes it the instance GetInstance answers. The same unit
// formats amounts, dates and durations by the current language.
//
// Main thread only; the formatters answer shared static buffers, valid until
// the next call of the same formatter.
class StringTable
{
public:
    // Languages by index; kNoLanguage means none was loaded yet.
    enum Language : std::int32_t
    {
        LANG_EN,
        LANG_FR,
        LANG_DE,
        LANG_IT,
        LANG_SP,
        LANG_JP,
        LANG_KO,
        LANG_CN,
        LANG_BR,
        LANG_RU,
        kNoLanguage,
    };
    static constexpr std::int32_t kLanguageCount = kNoLanguage;
    // The names in language file names, and the ISO 639-1 codes.
    static const char* const LANGUAGE_NAMES[kLanguageCount];
    static const char* const LANGUAGE_NAMES_ISO639_1[kLanguageCount];

    StringTable();
    ~StringTable();
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    // The table built last, null while none lives.
    static StringTable* GetInstance();

    std::int32_t GetLanguage() const { return m_language; }
    // The ISO 639-1 code of the current language; "en" while none is loaded.
    const char* GetLanguageCode() const;

    // Loads the language's file (kNoLanguage loads LANG_EN); the current
    // language again does nothing. The language is taken even when its file
    // is missing or refused: the table then holds no packs and the failure
    // is logged once. A language outside 0 to kNoLanguage is refused and
    // changes nothing. False when no packs were loaded.
    bool LoadLanguage(std::int32_t language);

    std::int32_t GetPackCount() const { return static_cast<std::int32_t>(m_packs.size()); }
    // The text of a string id. An id whose pack or entry does not exist
    // answers "" and is logged the first time it is asked for.
    const char* GetString(std::int32_t id);
    // The index of the pack named name, without a leading "str_" and without
    // regard to case; the first in file order; -1 when none.
    std::int32_t FindPack(const char* name) const;
    // The text of an entry by name (without regard to case; the first entry
    // of a name wins); null, with a log line, when the pack lacks the name;
    // null for a pack that does not exist.
    const char* GetStringByName(std::int32_t pack, const char* name) const;
    // The same lookup for a caller to whom a missing entry is no error:
    // null without a log line.
    const char* FindStringByName(std::int32_t pack, const char* name) const;
    const char* GetStringByPackName(const char* pack, const char* name) const;

    // Seconds since 1970 as a local date by the current language, with
    // " %H:%M:%S" when withTime is set.
    static const char* FormatDate(std::int64_t time, bool withTime);
    // " 5", " 1:05", " 1:00:05"; with forceHours " 00:00:05". Negative
    // durations count as 0.
    static const char* FormatDuration(std::int32_t seconds, bool forceHours);
    // A localised text with value in place of its first conversion ("%s",
    // "%d" or "%i"; "%%" is a percent sign, any other "%" stays as it is).
    // The text comes from the string packs, so it is never handed to printf
    // as a format.
    static std::string FormatWithValue(const char* format, const std::string& value);
    // One value for a conversion of a localised format: an integer for "%d"
    // or "%i", a text for "%s".
    struct FormatArgument
    {
        FormatArgument(std::int32_t number) : isText(false), number(number) {}
        FormatArgument(const char* text) : isText(true), text(text ? text : "") {}
        bool isText;
        std::int32_t number = 0;
        const char* text = "";
    };
    // A localised text with its conversions replaced by arguments, in
    // order: "%d"/"%i" take an integer, "%s" a text, each with the flags
    // "-", "+", " ", "0", "#" and a width up to 64; "%%" is a percent sign
    // and any other "%" stays as it is. The text is used as a format only
    // when its conversions are exactly the arguments given, in count and
    // kind; otherwise it is answered as it is and one line is logged for
    // textId (once per id and loaded language of the current table, every
    // time without a table). Nothing of the text ever reaches printf.
    static std::string FormatLocalised(std::int32_t textId, const char* format,
                                       std::initializer_list<FormatArgument> arguments);
    static std::string FormatLocalised(std::int32_t textId, const char* format, const FormatArgument* arguments,
                                       std::size_t count);
    // Copies at most n characters of source into destination (which holds n + 1
    // bytes) and always terminates it; answers destination.
    static char* TruncateText(char* destination, const char* source, std::int32_t n);
    // Cuts text to at most bytes, never inside a UTF-8 character: back to the
    // first byte of the character the cut would split (at most three
    // continuation bytes, so a run of stray ones is cut as bytes).
    static void CutAtCharacter(std::string& text, std::size_t bytes);

private:
    // The bad ids already logged; at most this many are remembered.
    static constexpr std::size_t kLoggedBadIds = 1024;

    void DeletePacks();
    // Whether a refusal of id is still to be logged: false once its id was
    // noted in logged, or when logged holds kLoggedBadIds ids already.
    static bool FirstRefusal(std::set<std::int32_t>& logged, std::int32_t id);

    std::int32_t m_language = kNoLanguage;
    // -1 until a language file was read.
    std::int32_t m_packCount = -1;
    std::vector<std::unique_ptr<StringPack>> m_packs;
    std::set<std::int32_t> m_loggedBadIds;
    // The texts that did not take their values, already logged.
    std::set<std::int32_t> m_loggedUnfitTexts;
};

// Amounts by the current language: digit groups and currency sign. Negative
// values are written as "-" and the magnitude. The texts live in static
// 64-byte buffers (one per kind).
//
// formatTAmount<int>(value, html, currency[, ignored]): html writes the
// spaces as "&nbsp;".
template <typename T> const char* formatTAmount(T value, bool html, bool currency, std::int32_t ignored = 0);
template <> const char* formatTAmount<int>(int value, bool html, bool currency, std::int32_t ignored);
// formatTAmount<float>(value, decimals, html, currency): decimals 0 to 3
// fraction digits, cut (not rounded); values beyond the int range are clamped.
template <typename T> const char* formatTAmount(T value, std::int32_t decimals, bool html, bool currency);
template <> const char* formatTAmount<float>(float value, std::int32_t decimals, bool html, bool currency);
