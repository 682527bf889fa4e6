/*
 * Loads the texts of one language, answers them by id or by name, and formats dates, durations,
 * amounts and texts with values. LoadLanguage finds the language file in the resource index, and
 * ReadPacks checks it completely before the table takes the packs over. Texts are answered as
 * pointers into those packs, so they end with the next DeletePacks, which a change of language
 * also runs. The static formatters take their language from the table constructed last, and those
 * that answer a plain pointer to their own buffer overwrite it on the next call.
 */
#include "resources/StringTable.h"

#include <strings.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "resources/ResStream.h"
#include "resources/StringPack.h"

namespace {

// Set by each constructor; not owned.
StringTable* s_instance = nullptr;

// Whether language is one of those listed.
bool IsOneOf(std::int32_t language, std::initializer_list<std::int32_t> languages)
{
    for (std::int32_t l : languages)
        if (l == language)
            return true;
    return false;
}

std::int32_t CurrentLanguage()
{
    const StringTable* table = StringTable::GetInstance();
    // Formatting also works before a table exists; it then goes by kNoLanguage.
    return table ? table->GetLanguage() : StringTable::kNoLanguage;
}

// Reads the packs of a language file. False, with the reason in the reader,
// when a count, length, offset or terminator does not fit the declared
// blocks or the bytes left.
bool ReadPacks(RecordReader& in, std::vector<std::unique_ptr<StringPack>>& packs)
{
    // The file holds a list of all packs (entry count and name), then their bodies in the same
    // order, so it is read in two passes.
    const std::int32_t packCount = in.ReadInt();
    // A pack takes at least its entry count and name length in the list and
    // its two block sizes in the bodies.
    if (packCount < 0)
        in.MarkBad("a count is negative");
    // 4 + 2 bytes in the list and 4 + 4 in the body make 14. Checking the count against this keeps
    // a wrong one from driving the loop.
    if (!in.CheckCount(packCount, 14))
        return false;
    for (std::int32_t i = 0; i < packCount; ++i) {
        const std::int32_t entryCount = in.ReadInt();
        // Each entry takes a name offset, a text length and a terminator.
        if (entryCount < 0)
            in.MarkBad("a count is negative");
        // 2 + 2 + 1 bytes; this stands before the constructor, which allocates tables of that many
        // entries.
        if (!in.CheckCount(entryCount, 5))
            return false;
        auto pack = std::make_unique<StringPack>(i, entryCount);
        // The constructor sets its count to 0 when a table could not be allocated, so a difference
        // here means missing memory.
        if (pack->m_entryCount != entryCount)
            in.MarkBad("out of memory");
        const std::uint16_t nameLength = in.ReadU16();
        // The name field has 32 bytes and the file stores no terminator, so the last byte is kept
        // for the one written below.
        if (nameLength >= sizeof pack->m_name) {
            in.MarkBad("a pack name is longer than 31 characters");
            return false;
        }
        in.Read(pack->m_name, nameLength);
        pack->m_name[nameLength] = 0;
        if (in.IsBad())
            return false;
        packs.push_back(std::move(pack));
    }
    // Second pass: for each pack the two block sizes, the name offsets, the names block, then each
    // text with its length in front.
    for (const auto& pack : packs) {
        const std::int32_t namesSize = in.ReadInt();
        const std::int32_t textSize = in.ReadInt();
        if (namesSize < 0 || textSize < 0) {
            in.MarkBad("a block size is negative");
            return false;
        }
        if (!in.CheckCount(namesSize, 1) || !in.CheckCount(textSize, 1))
            return false;
        // A null block is an error only for a size above 0; an empty block may be null.
        const auto allocate = [&in](std::int32_t size) {
            auto* block = static_cast<char*>(CustomAlloc(static_cast<std::size_t>(size)));
            if (size > 0 && !block)
                in.MarkBad("out of memory");
            else if (block)
                std::memset(block, 0, static_cast<std::size_t>(size));
            return block;
        };
        pack->m_names = allocate(namesSize);
        pack->m_namesSize = static_cast<std::uint32_t>(namesSize);
        pack->m_text = allocate(textSize);
        pack->m_textSize = static_cast<std::uint32_t>(textSize);
        for (std::int32_t e = 0; e < pack->m_entryCount && !in.IsBad(); ++e)
            pack->m_nameOffsets[e] = in.ReadU16();
        in.Read(pack->m_names, namesSize);
        if (in.IsBad())
            return false;
        // Every name starts inside the names block and ends there.
        if (namesSize > 0 && pack->m_names[namesSize - 1] != 0) {
            in.MarkBad("the names block does not end with a terminator");
            return false;
        }
        // An empty names block fails here for any pack that has entries, since even offset 0 lies
        // outside it.
        for (std::int32_t e = 0; e < pack->m_entryCount; ++e)
            if (pack->m_nameOffsets[e] >= namesSize) {
                in.MarkBad("a name offset is outside the names block");
                return false;
            }
        // Texts are packed without gaps: "Yes" and "No" land at offsets 0 and 4, and the next one
        // would start at 7.
        std::uint32_t offset = 0;
        for (std::int32_t e = 0; e < pack->m_entryCount; ++e) {
            const std::uint32_t length = in.ReadU16();
            if (in.IsBad())
                return false;
            // The offset never exceeds the block size, so the subtraction cannot wrap; the added 1
            // is the terminator, which the length leaves out.
            if (length + 1 > pack->m_textSize - offset) {
                in.MarkBad("a text is larger than the text block");
                return false;
            }
            char* text = pack->m_text + offset;
            in.Read(text, static_cast<std::int32_t>(length + 1));
            if (in.IsBad())
                return false;
            // A text must end exactly where its length says, or GetEntryText would run on into the
            // next entry.
            if (text[length] != 0) {
                in.MarkBad("a text does not end with a terminator");
                return false;
            }
            pack->m_textOffsets[e] = offset;
            // emplace keeps the first text of a name.
            pack->m_nameMap.emplace(pack->m_names + pack->m_nameOffsets[e], text);
            offset += length + 1;
        }
    }
    return !in.IsBad();
}

} // namespace

// Both tables are indexed by language number, so their order must match the LANG_ constants. These
// codes are part of the language files' names.
const char* const StringTable::LANGUAGE_NAMES[kLanguageCount] = {"en", "fr", "de", "it", "sp",
                                                                 "jp", "ko", "cn", "br", "ru"};
// The codes given out by GetLanguageCode; they differ from the file codes for Spanish, Japanese,
// Chinese and Brazilian Portuguese.
const char* const StringTable::LANGUAGE_NAMES_ISO639_1[kLanguageCount] = {"en", "fr", "de", "it", "es",
                                                                          "ja", "ko", "zh", "pt", "ru"};

StringTable::StringTable() { s_instance = this; }

StringTable::~StringTable()
{
    DeletePacks();
    // A newer table may have taken the place already and must keep it.
    if (s_instance == this)
        s_instance = nullptr;
}

StringTable* StringTable::GetInstance() { return s_instance; }

const char* StringTable::GetLanguageCode() const
{
    // A language outside the table answers "en" instead of reading past its end.
    return LANGUAGE_NAMES_ISO639_1[m_language >= 0 && m_language < kLanguageCount ? m_language : LANG_EN];
}

void StringTable::DeletePacks()
{
    m_packs.clear();
    // -1 means that no file is loaded, which differs from a loaded file with 0 packs.
    m_packCount = -1;
    // Ids and texts refused under the old language may be logged again under the next one.
    m_loggedBadIds.clear();
    m_loggedUnfitTexts.clear();
}

bool StringTable::FirstRefusal(std::set<std::int32_t>& logged, std::int32_t id)
{
    // True the first time an id is seen. The size is tested first, so once the set holds
    // kLoggedBadIds ids it grows no further and new ids stay silent.
    return logged.size() < kLoggedBadIds && logged.insert(id).second;
}

bool StringTable::LoadLanguage(std::int32_t language)
{
    if (language < 0 || language > kNoLanguage) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: StringTable::LoadLanguage: no language %d\n", language);
        return false;
    }
    if (language == kNoLanguage)
        language = LANG_EN;
    // A repeated request reads nothing and answers how the earlier load went; after a failed load,
    // the file is tried again only once another language has been asked for.
    if (language == m_language)
        return m_packCount >= 0;
    // Recorded before the file is read, so dates and amounts follow the new language even when its
    // texts fail to load.
    m_language = language;
    DeletePacks();

    char name[32];
    std::snprintf(name, sizeof name, "text_%s_lang", LANGUAGE_NAMES[language]);
    const std::int32_t id = FileManager::s_mgr ? FileManager::s_mgr->FindFile(name) : -1;
    if (id < 0) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the language file %s is missing\n", name);
        return false;
    }
    ResStream stream(id);
    RecordReader in(&stream);
    // Packs gather in a local list, so a file refused halfway leaves the table empty and not
    // partly filled.
    std::vector<std::unique_ptr<StringPack>> packs;
    if (!ReadPacks(in, packs)) {
        AKLogger::Log(AKLP_GENERAL, 3, "ERROR: the language file %s is refused: %s\n", name, in.GetError());
        return false;
    }
    // Only the pointers to the packs move; the packs stay where they are, and so do the texts
    // their name maps point to.
    m_packs = std::move(packs);
    m_packCount = static_cast<std::int32_t>(m_packs.size());
    return true;
}

const char* StringTable::GetString(std::int32_t id)
{
    // The high half of an id is the pack and the low half the entry: 131077 is 0x00020005, entry 5
    // of pack 2. The unsigned shift turns a negative id into a large pack number, which the range
    // test refuses.
    const auto pack = static_cast<std::uint32_t>(id) >> 16;
    const std::int32_t entry = id & 0xFFFF;
    if (pack < m_packs.size() && entry < m_packs[pack]->m_entryCount)
        return m_packs[pack]->GetEntryText(entry);
    if (FirstRefusal(m_loggedBadIds, id))
        AKLogger::LogGeneral("ERROR: GetString(), Wrong string id: %d\n", id);
    return "";
}

std::int32_t StringTable::FindPack(const char* name) const
{
    if (!name)
        return -1;
    // The prefix is optional and case is ignored, so "str_Menu" and "MENU" find the same pack.
    if (::strncasecmp(name, "str_", 4) == 0)
        name += 4;
    for (const auto& pack : m_packs)
        if (::strcasecmp(pack->m_name, name) == 0)
            return pack->m_index;
    return -1;
}

const char* StringTable::GetStringByName(std::int32_t pack, const char* name) const
{
    const char* text = FindStringByName(pack, name);
    // Only a name missing from an existing pack is logged; a pack out of range or a null name
    // gives null silently. Callers must expect null here, whereas GetString answers an empty text.
    if (text == nullptr && pack >= 0 && pack < GetPackCount() && name)
        AKLogger::LogGeneral("ERROR: GetString(), Wrong string id: %s\n", name);
    return text;
}

const char* StringTable::FindStringByName(std::int32_t pack, const char* name) const
{
    if (pack < 0 || pack >= GetPackCount() || !name)
        return nullptr;
    const auto& map = m_packs[static_cast<std::size_t>(pack)]->m_nameMap;
    const auto found = map.find(name);
    return found == map.end() ? nullptr : found->second;
}

const char* StringTable::GetStringByPackName(const char* pack, const char* name) const
{
    // An unknown pack becomes -1, which the range check in FindStringByName turns into null.
    return GetStringByName(FindPack(pack), name);
}

const char* StringTable::FormatDate(std::int64_t time, bool withTime)
{
    static char buffer[64];
    const std::int32_t language = CurrentLanguage();
    // The month-first pattern stays for English and for any language not listed below.
    const char* pattern = "%m/%d/%Y";
    if (IsOneOf(language, {LANG_DE, LANG_BR, LANG_RU}))
        pattern = "%d.%m.%Y";
    else if (IsOneOf(language, {LANG_FR, LANG_IT, LANG_SP}))
        pattern = "%d/%m/%Y";
    else if (IsOneOf(language, {LANG_JP, LANG_KO, LANG_CN}))
        pattern = "%Y.%m.%d";
    char format[32];
    std::snprintf(format, sizeof format, "%s%s", pattern, withTime ? " %H:%M:%S" : "");
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    buffer[0] = 0;
    // A result of 0 means the text did not fit and leaves the buffer's content undefined, so it is
    // emptied. The longest pattern, with its time, yields 19 characters, well under 32.
    if (::localtime_r(&seconds, &local) && std::strftime(buffer, 32, format, &local) == 0)
        buffer[0] = 0;
    return buffer;
}

const char* StringTable::FormatDuration(std::int32_t seconds, bool forceHours)
{
    static char buffer[64];
    // Negative durations show as " 0", or " 00:00:00" with forced hours.
    if (seconds < 0)
        seconds = 0;
    // 45 gives " 45", 125 gives " 2:05" and 3725 gives " 1:02:05"; with forced hours, 45 gives "
    // 00:00:45" and 3725 gives " 01:02:05".
    const std::int32_t hours = seconds / 3600;
    const std::int32_t minutes = seconds % 3600 / 60;
    // One space, the hours when there are any (or "00:" when forced), then
    // minutes and seconds; seconds alone below a minute.
    char hourText[16] = "";
    if (hours >= 1)
        std::snprintf(hourText, sizeof hourText, forceHours ? "%02d:" : "%d:", hours);
    else if (forceHours)
        std::snprintf(hourText, sizeof hourText, "00:");
    // Once hours are written, minutes need two digits, and they appear even when they are 0.
    const bool hoursWritten = hours >= 1 || forceHours;
    char rest[16];
    if (!hoursWritten && minutes == 0)
        std::snprintf(rest, sizeof rest, "%d", seconds);
    else
        std::snprintf(rest, sizeof rest, hoursWritten ? "%02d:%02d" : "%d:%02d", minutes, seconds % 60);
    std::snprintf(buffer, sizeof buffer, " %s%s", hourText, rest);
    return buffer;
}

std::string StringTable::FormatWithValue(const char* format, const std::string& value)
{
    std::string out;
    // Only the first placeholder takes the value: "50%% of %s, %s" with "7" becomes "50% of 7,
    // %s". The value is appended and not scanned, so a percent sign inside it stays as it is.
    bool placed = false;
    for (const char* c = format ? format : ""; *c; ++c) {
        if (*c != '%') {
            out += *c;
            continue;
        }
        const char next = c[1];
        if (next == '%') {
            out += '%';
            ++c;
        } else if (!placed && (next == 's' || next == 'd' || next == 'i')) {
            out += value;
            placed = true;
            ++c;
        } else {
            // Any other percent sign is literal text, including one at the very end of the format.
            out += '%';
        }
    }
    return out;
}

namespace {

// One conversion of a localised format, as its text spells it.
struct Conversion
{
    // Offsets into the format: begin is the percent sign, end is one past the conversion letter.
    std::size_t begin = 0;
    std::size_t end = 0;
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    std::size_t width = 0;
    // True for %s, false for %d and %i; it must agree with isText of the argument.
    bool text = false;
};

constexpr std::size_t kMaxFormatWidth = 64;

// The conversion that starts at format[at] (a "%" that is not "%%"); false
// for any other "%" sequence, which stays literal text.
bool ReadConversion(const char* format, std::size_t at, Conversion& out)
{
    // Filled locally and copied out only on success, so a refusal leaves the caller's value
    // untouched.
    Conversion c;
    c.begin = at;
    std::size_t i = at + 1;
    // Flags come in any order and may repeat; '#' is accepted without effect. In "%-8d" this reads
    // '-', and the digits below give width 8. Leading zeros are taken as the flag, never as part
    // of the width.
    for (;; ++i) {
        const char f = format[i];
        if (f == '-')
            c.left = true;
        else if (f == '+')
            c.plus = true;
        else if (f == ' ')
            c.space = true;
        else if (f == '0')
            c.zero = true;
        else if (f != '#')
            break;
    }
    while (format[i] >= '0' && format[i] <= '9') {
        c.width = c.width * 10 + static_cast<std::size_t>(format[i] - '0');
        // Testing after each digit keeps a long run of digits from overflowing the width, and
        // limits the padding a text can ask for.
        if (c.width > kMaxFormatWidth)
            return false;
        ++i;
    }
    // Precisions and length modifiers end up here and are refused, as is a format that stops
    // early: its terminator is none of the three letters.
    const char kind = format[i];
    if (kind != 'd' && kind != 'i' && kind != 's')
        return false;
    c.text = kind == 's';
    c.end = i + 1;
    out = c;
    return true;
}

void Pad(std::string& out, const std::string& body, const Conversion& c)
{
    // The width counts bytes and is a minimum; a longer body is written whole.
    const std::size_t fill = body.size() < c.width ? c.width - body.size() : 0;
    if (!c.left)
        out.append(fill, ' ');
    out += body;
    if (c.left)
        out.append(fill, ' ');
}

void AppendInteger(std::string& out, std::int32_t value, const Conversion& c)
{
    // In 64 bits even the smallest 32-bit value can be negated.
    const std::int64_t wide = value;
    const std::uint64_t magnitude = static_cast<std::uint64_t>(wide < 0 ? -wide : wide);
    const std::string digits = std::to_string(magnitude);
    std::string sign = wide < 0 ? "-" : c.plus ? "+" : c.space ? " " : "";
    // Zeros go between sign and digits: -42 with "%05d" gives "-0042". Left alignment overrides
    // them, as in printf, so "%-05d" gives "-42" and two spaces.
    if (c.zero && !c.left && sign.size() + digits.size() < c.width) {
        out += sign;
        out.append(c.width - sign.size() - digits.size(), '0');
        out += digits;
        return;
    }
    Pad(out, sign + digits, c);
}

} // namespace

std::string StringTable::FormatLocalised(std::int32_t textId, const char* format,
                                         std::initializer_list<FormatArgument> arguments)
{
    return FormatLocalised(textId, format, arguments.begin(), arguments.size());
}

std::string StringTable::FormatLocalised(std::int32_t textId, const char* format, const FormatArgument* arguments,
                                         std::size_t count)
{
    const char* text = format ? format : "";
    // The first pass collects the conversions and compares them with the arguments; the second
    // writes. Nothing is written until kinds and count agree, so a faulty translation cannot make
    // the second pass read an argument that is not there.
    std::vector<Conversion> conversions;
    bool fits = true;
    for (std::size_t i = 0; text[i] != 0; ++i) {
        if (text[i] != '%')
            continue;
        if (text[i + 1] == '%') {
            ++i;
            continue;
        }
        Conversion c;
        if (!ReadConversion(text, i, c))
            continue;
        const std::size_t n = conversions.size();
        // The count is tested first, so arguments[n] is read only when it exists.
        if (n >= count || arguments[n].isText != c.text)
            fits = false;
        conversions.push_back(c);
        // The loop's own step then lands on the character after the conversion.
        i = c.end - 1;
    }
    if (!fits || conversions.size() != count) {
        // Remembered by the table whose language the text came from, so a
        // new language, or a new table, tells of its own texts again.
        StringTable* table = GetInstance();
        if (table == nullptr || FirstRefusal(table->m_loggedUnfitTexts, textId))
            AKLogger::Log(AKLP_GENERAL, 3,
                          "ERROR: the text %d does not take the values it is formatted with; it is shown as it is\n",
                          textId);
        // The raw text is answered, with its percent signs, doubled ones included, left as they
        // are.
        return text;
    }
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; text[i] != 0;) {
        // Conversions were collected from left to right, so one index is enough to match them to
        // positions and arguments.
        if (next < conversions.size() && conversions[next].begin == i) {
            const Conversion& c = conversions[next];
            if (c.text)
                Pad(out, arguments[next].text, c);
            else
                AppendInteger(out, arguments[next].number, c);
            i = c.end;
            ++next;
        } else if (text[i] == '%' && text[i + 1] == '%') {
            out += '%';
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

char* StringTable::TruncateText(char* destination, const char* source, std::int32_t n)
{
    // The destination needs room for n + 1 bytes: "hello" with n = 3 writes "hel" and a
    // terminator. A null source or an n of 0 or less gives an empty text.
    if (!destination)
        return destination;
    const std::size_t limit = n > 0 ? static_cast<std::size_t>(n) : 0;
    // Reads at most n bytes, so the source needs no terminator within them.
    const std::size_t length = source ? ::strnlen(source, limit) : 0;
    if (length)
        std::memcpy(destination, source, length);
    destination[length] = 0;
    return destination;
}

void StringTable::CutAtCharacter(std::string& text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return;
    std::size_t cut = bytes;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, which has at most three of them.
    // Cutting "aé" (61 C3 A9) to 2 bytes would split the é, so the cut moves back to 1 and leaves
    // "a".
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    text.resize(cut);
}

namespace {

// The group separator after every third digit of a magnitude.
const char* GroupSeparator(std::int32_t language, std::uint32_t magnitude, bool html)
{
    // Some languages group only from five digits on: French writes 1234 as "1234" but 12345 as "12
    // 345", while German writes "1.234" and "12.345".
    if (magnitude > 9999) {
        if (IsOneOf(language, {StringTable::LANG_FR, StringTable::LANG_SP}))
            return html ? "&nbsp;" : " ";
        if (IsOneOf(language, {StringTable::LANG_DE, StringTable::LANG_IT, StringTable::LANG_BR, StringTable::LANG_RU}))
            return ".";
        return ",";
    }
    if (IsOneOf(language, {StringTable::LANG_FR, StringTable::LANG_SP, StringTable::LANG_RU}))
        return "";
    if (IsOneOf(language, {StringTable::LANG_DE, StringTable::LANG_IT, StringTable::LANG_BR}))
        return ".";
    return ",";
}

// Appends text to buffer at length, within its 64 bytes.
void StringTableAppend(char (&buffer)[64], std::size_t& length, const char* text)
{
    // One byte is always kept for the terminator; text that does not fit is cut.
    while (*text && length + 1 < sizeof buffer)
        buffer[length++] = *text++;
    buffer[length] = 0;
}

// The grouped digits of a magnitude, with its sign, fraction and currency.
void WriteAmount(char (&buffer)[64], bool negative, std::uint32_t magnitude, const char* fraction, bool html,
                 bool currency)
{
    const std::int32_t language = CurrentLanguage();
    const char* separator = GroupSeparator(language, magnitude, html);
    const std::size_t separatorLength = std::strlen(separator);
    // Digits from the least significant one, written backwards from the end
    // of a scratch block: ten digits and three separators of six bytes fit.
    char digits[48];
    char* start = digits + sizeof digits;
    std::int32_t count = 0;
    // Runs at least once, so 0 is written as "0".
    do {
        // The separator is written just before the next digit, so none can lead the number:
        // 1234567 gets one after 567 and one after 234.
        if (count > 0 && count % 3 == 0) {
            start -= separatorLength;
            std::memcpy(start, separator, separatorLength);
        }
        *--start = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++count;
    } while (magnitude != 0);
    const std::size_t digitsLength = static_cast<std::size_t>(digits + sizeof digits - start);

    std::size_t length = 0;
    buffer[0] = 0;
    if (negative)
        StringTableAppend(buffer, length, "-");
    if (currency && IsOneOf(language, {StringTable::LANG_EN, StringTable::LANG_SP, StringTable::LANG_BR}))
        StringTableAppend(buffer, length, "$");
    // Copied without a bounds check: a sign, a "$" and at most 28 bytes of digits stay far below
    // 64.
    std::memcpy(buffer + length, start, digitsLength);
    length += digitsLength;
    buffer[length] = 0;
    StringTableAppend(buffer, length, fraction);
    // The sign follows the amount here. Italian, below, keeps a plain space even in HTML, and
    // languages in none of these lists get no sign.
    if (currency && IsOneOf(language, {StringTable::LANG_FR, StringTable::LANG_DE, StringTable::LANG_JP,
                                       StringTable::LANG_RU}))
        StringTableAppend(buffer, length, html ? "&nbsp;$" : " $");
    else if (currency && language == StringTable::LANG_IT)
        StringTableAppend(buffer, length, " $");
}

} // namespace

template <> const char* formatTAmount<int>(int value, bool html, bool currency, std::int32_t)
{
    // Separate from the float version's buffer, so one result of each can be used together.
    static char buffer[64];
    const bool negative = value < 0;
    // The magnitude in unsigned arithmetic, so that INT_MIN has one.
    const std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    WriteAmount(buffer, negative, magnitude, "", html, currency);
    return buffer;
}

template <> const char* formatTAmount<float>(float value, std::int32_t decimals, bool html, bool currency)
{
    static char buffer[64];
    static const std::int32_t kScale[] = {1, 10, 100, 1000};
    // Converting NaN to an integer is undefined, so it counts as 0.
    if (std::isnan(value))
        value = 0.0f;
    // Keeps the index into kScale within its four entries.
    decimals = decimals < 0 ? 0 : decimals > 3 ? 3 : decimals;
    const bool negative = value < 0.0f;
    const float magnitude = negative ? -value : value;
    // Beyond the int range the amount is clamped, without a fraction.
    constexpr float kLimit = 2147483648.0f;
    const bool clamped = magnitude >= kLimit;
    // 1234.5 with two decimals splits into 1234 and 123450 - 123400 = 50, which English shows as
    // "1,234.50". Digits beyond the decimals are dropped, not rounded.
    const auto whole = clamped ? std::uint32_t{INT_MAX} : static_cast<std::uint32_t>(magnitude);
    char fraction[16] = "";
    if (decimals > 0) {
        std::int64_t digits = 0;
        if (!clamped) {
            const float scaled = magnitude * static_cast<float>(kScale[decimals]);
            digits = static_cast<std::int64_t>(scaled) - static_cast<std::int64_t>(whole) * kScale[decimals];
            // The float product is rounded, so the difference can fall just outside the fraction's
            // range; the clamp keeps it to the wanted number of digits.
            digits = digits < 0 ? 0 : digits >= kScale[decimals] ? kScale[decimals] - 1 : digits;
        }
        const std::int32_t language = CurrentLanguage();
        const bool comma = IsOneOf(language, {StringTable::LANG_FR, StringTable::LANG_DE, StringTable::LANG_IT,
                                              StringTable::LANG_SP, StringTable::LANG_BR, StringTable::LANG_RU});
        // The decimals serve as the zero-padded width, so a fraction of 5 with two decimals
        // becomes "05".
        std::snprintf(fraction, sizeof fraction, "%s%0*d", comma ? "," : ".", decimals, static_cast<int>(digits));
    }
    WriteAmount(buffer, negative, whole, fraction, html, currency);
    return buffer;
}
