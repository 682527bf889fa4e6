/*
 * Reads the text sources below one root folder into the tables that content is made from, and
 * collects each refusal as a line in a list of errors instead of stopping at the first. Read runs
 * the readers in a fixed order; a reader walks its source's sections, has Admit check kind and
 * name and Checked check the keys, then appends records. References to strings, levels, sounds and
 * pages that may still be unread wait in pending lists and are filled in once their targets exist.
 * The tables are complete only when Read returns true.
 */
#include "makecontent/ContentSources.h"

#include "makecontent/ConditionParser.h"
#include "makecontent/LevelGeometry.h"
#include "makecontent/SourceText.h"
#include "DataGenerator.h"
#include "DescriptionReader.h"
#include "hud/Hud.h"
#include "hud/HudBindings.h"
#include "keynav/BackKey.h"
#include "menus/ASEvents.h"
#include "menus/MenuFlashBase.h"
#include "progression/AchievementsManager.h"
#include "progression/LocalStoreMP.h"
#include "profile/PerkMP.h"
#include "records/WorldDescriptor.h"
#include "resources/StringTable.h"
#include "world/World.h"
#include "sound/SoundManagerTymp.h"
#include "zanith/io/CMemoryReadFile.h"
#include "zanith/video/material/CTechniqueMapsLoader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The application's state types by their names in the sources.
const std::map<std::string, std::int32_t> kStateTypes = {
    {"plain", 1},   {"gameplay", 2}, {"main_menu", 3}, {"loading", 4},    {"preloading", 5},
    {"wait_connection", 6}, {"briefing", 7}, {"debriefing", 8}, {"maker_logo", 9},
};

// The condition variables of the application's machine: the interpreter's
// own and the application's.
const std::map<std::string, std::int32_t> kStateVariables = {
    {"done", -1},
    {"sub_finished", 10},
    {"ms_in_state", 12},
    {"seconds_in_state", 14},
    {"random_100", 16},
    {"random_1000", 17},
    {"random_range", 21},
    {"back_to_menu", 394},
    {"next_mission", 395},
    {"restart_mission", 396},
    {"loopback_connection", 398},
    {"world_requested", 399},
    {"show_briefing", 400},
    {"show_debriefing", 401},
};

// The world record's fields that the sources name, by position.
const std::map<std::string, std::int32_t> kLevelWords = {
    {"credit_scale", 9},       {"infrared", 19},       {"surface_sound", 28},  {"description", 37},
    {"name", 38},              {"music", 51},          {"music_state", 52},    {"decoration_model", 61},
    {"decoration_rotation", 62}, {"navigation_height", 64}, {"sun_glow_model", 69}, {"sun_glow_rotation", 70},
    {"wide_culling", 84},      {"default_pool_metatype", 95}, {"multiplayer", 96}, {"shop_button", 97},
    {"start_metatype", 98},    {"objectives", 100},
    // What the in-game state reads while it loads and starts the level: the
    // loading screen's music and picture, the HUD's two objective labels and
    // the mission-start card (its four texts and how long it shows, in ms).
    {"loading_music", 29},     {"loading_picture", 30}, {"objective_label_a", 31}, {"objective_label_b", 32},
    {"card_title", 44},        {"card_position", 45},  {"card_character", 46}, {"card_time", 47},
    {"card_display_time", 48},
};
// What a level holds where its source says nothing: no model, no music, no
// objectives, no loading music or picture, no mission-start card (no texts,
// shown for 0 ms), no room environment texture, credits at their full value,
// the shop button shown, and the fog's far and near distances (fields 24 and
// 26) at the World's own defaults, 20000 and 500 (both at 0 the World would
// find no fog range and say so).
const std::map<std::int32_t, std::int32_t> kLevelDefaults = {
    {9, 100}, {10, -1}, {24, 20000}, {26, 500}, {29, -1}, {30, -1}, {44, -1}, {45, -1}, {46, -1}, {47, -1},
    {51, -1}, {61, -1}, {69, -1}, {95, -1}, {97, 1},  {98, -1}, {100, -1},
};
// String references among them: "pack.entry"; the name and the description
// are required.
const std::set<std::string> kLevelStrings = {"name", "description", "card_title", "card_position", "card_character",
                                             "card_time"};
// ReadLevel turns membership here into required rules; the other string fields may be left out and
// then keep the value of kLevelDefaults.
const std::set<std::string> kRequiredLevelStrings = {"name", "description"};

// The shapes a value may have. HasType tests a value against its shape and TypeName words it for
// the error message, so a new shape needs a case in both.
enum class Type
{
    // Decimal within a signed 32-bit number, or hexadecimal after a small "0x" up to 0xFFFFFFFF,
    // which is kept as its bit pattern.
    Integer,
    Integers,
    Text,
    Name,
    Names,
    StringRef,
    // Only the word "when" between two spaces is tested for this shape; the target and the
    // condition themselves are looked into by ReadStates.
    Condition,
    Number,
    Numbers,
    // The coordinates are whole numbers, three to a point.
    Points,
    // A request's field: its name (letters and digits, from a letter) and a
    // number or a quoted text.
    Field,
    // A clip's method: its name (letters and digits, from a letter), the
    // clip it writes into ("self" or a clip's name) and the positions of the
    // arguments it writes.
    Method,
    // A request's field and the name of the clip whose text it carries.
    TextField,
};

// What a section may hold under one key. A list of these describes a kind of section, and Checked
// applies it.
struct Rule
{
    // Not owned: the characters must outlive the rule. Literals do, and the lists built from other
    // strings take them from static tables.
    const char* key;
    Type type;
    bool required;
    // A repeated key has to be gathered by walking the section's entries, since Checked::Find
    // stops at the first one.
    bool repeated;
};

// The wording is made to follow "must be" in the message of Checked.
const char* TypeName(Type type)
{
    switch (type) {
    case Type::Integer: return "a whole number";
    case Type::Integers: return "whole numbers separated by spaces";
    case Type::Text: return "a quoted text";
    case Type::Name: return "a name";
    case Type::Names: return "names separated by spaces";
    case Type::StringRef: return "a string reference \"pack.entry\"";
    case Type::Condition: return "\"<target> when <condition>\"";
    case Type::Number: return "a number";
    case Type::Numbers: return "numbers separated by spaces";
    case Type::Points: return "points x y z separated by ';'";
    case Type::Field: return "a field's name (letters and digits, from a letter) and a number or a quoted text";
    case Type::Method:
        return "a method's name (letters and digits, from a letter), the clip it writes into (self or a clip's "
               "name) and the positions (0 to 7) of the arguments it writes";
    case Type::TextField: return "a field's name (letters and digits, from a letter) and a text input's name";
    }
    return "";
}

// Reads a whole word as a number and leaves value untouched on failure, which lets callers put
// their fallback there beforehand. Blanks, a plus sign and trailing characters are refused.
bool ParseInteger(const std::string& text, std::int32_t& value)
{
    if (text.empty())
        return false;
    // The capital form "0X10" is not taken for hexadecimal; it is then read as decimal, stops at
    // the X and is refused.
    const bool hex = text.size() > 2 && text[0] == '0' && text[1] == 'x';
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, hex ? 16 : 10);
    // strtoll by itself would skip leading blanks and accept a plus sign; the search for other
    // characters closes both. It is left out for hexadecimal, whose letters it would refuse.
    if (end == nullptr || *end != '\0' || errno != 0 || (!hex && text.find_first_not_of("-0123456789") != std::string::npos))
        return false;
    // Hexadecimal gets the full unsigned range because colours with a high top byte are written
    // that way; decimal keeps to the signed range.
    if (hex ? parsed > 0xFFFFFFFFLL : (parsed < INT32_MIN || parsed > INT32_MAX))
        return false;
    // The step through the unsigned type keeps the bits: 0xFF000000 comes out as -16777216, and a
    // decimal -5 stays -5.
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(parsed));
    return true;
}

// A finite decimal number in the C locale ("0.25", "-3", "1e3").
bool ParseNumber(const std::string& text, double& value)
{
    // The character test keeps out words such as "inf" and "nan" and leading blanks before the
    // stream sees the text.
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return false;
    std::istringstream in(text);
    // Without the classic locale, a global locale with a decimal comma would change how "0.25" is
    // read.
    in.imbue(std::locale::classic());
    in >> value;
    // Nothing may be left after the number, so "1.5.2" is refused; a value too large for a double
    // fails as well.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(value);
}

// Any run of white space separates words, and an empty or blank text gives an empty list. Callers
// that need a word test for that, because all_of over no words would be true.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// A list of points "x y z; x y z": each part between the semicolons.
std::vector<std::string> SplitPoints(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(';', from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    // The rest after the last semicolon, or the whole text when there is none, so the list has at
    // least one part. "1 2 3;" gives a second, empty part, which HasType refuses for want of three
    // words.
    parts.push_back(text.substr(from));
    return parts;
}

// Takes off the enclosing quotes and resolves the three escapes for a line break, a quote and a
// backslash. On failure text may hold the part read so far.
bool ParseText(const std::string& value, std::string& text)
{
    // The size test comes first because a lone quote would pass for both the front and the back
    // one.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return false;
    text.clear();
    // The bound stops before the closing quote, which is not part of the text.
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        char c = value[i];
        // A bare quote inside would end the text early; inside a text it has to be escaped.
        if (c == '"')
            return false;
        if (c == '\\') {
            // A backslash right before the last quote would escape that quote and leave the text
            // open. For the four characters quote, a, backslash, quote, the backslash is at 2 and
            // 2 + 2 reaches the size, so the value is refused.
            if (i + 2 >= value.size())
                return false;
            const char escaped = value[++i];
            if (escaped == 'n')
                c = '\n';
            else if (escaped == '"' || escaped == '\\')
                c = escaped;
            else
                return false;
        }
        text += c;
    }
    return true;
}

// The casts to unsigned char are needed because the character tests are undefined for negative
// values, which bytes above 0x7F have where char is signed.
bool IsFieldName(const std::string& name)
{
    return !name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) &&
           std::all_of(name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

// A request's field "name value": a whole number, another number or a
// quoted text (which may hold spaces).
bool ParseField(const std::string& entry, HudSpec::Field& field)
{
    // The first blank ends the name; blanks further on belong to the value, so that a quoted text
    // can contain them.
    const std::size_t space = entry.find_first_of(" \t");
    if (space == std::string::npos)
        return false;
    // A name followed by blanks alone gives an empty value, which none of the three parsers below
    // accepts.
    const std::size_t from = entry.find_first_not_of(" \t", space);
    const std::string value = from == std::string::npos ? std::string() : entry.substr(from);
    field = HudSpec::Field();
    field.name = entry.substr(0, space);
    if (!IsFieldName(field.name))
        return false;
    // The narrowest form is tried first: 3 is a whole number, 3.5 a number and "3" in quotes a
    // text. For a whole number the kind stays as a fresh field has it.
    if (ParseInteger(value, field.whole))
        return true;
    if (ParseNumber(value, field.number)) {
        field.kind = HudSpec::Field::Kind::kNumber;
        return true;
    }
    // The kind is set before the text is known to be good, so the field means something only when
    // the result is true.
    field.kind = HudSpec::Field::Kind::kText;
    return ParseText(value, field.text);
}

// The cut is made at the first dot and both sides must be names. Whether the string exists is
// found out later by ResolveStrings.
bool IsStringRef(const std::string& value)
{
    const std::size_t dot = value.find('.');
    return dot != std::string::npos && SourceText::IsName(value.substr(0, dot)) &&
           SourceText::IsName(value.substr(dot + 1));
}

// Parses on trial and throws the result away. Since Checked refuses whatever fails here, the
// getters of a good section may parse again without looking at the outcome.
bool HasType(const std::string& value, Type type)
{
    std::int32_t number = 0;
    std::string text;
    switch (type) {
    case Type::Integer: return ParseInteger(value, number);
    case Type::Integers: {
        // The test for an empty list is needed because all_of is true over nothing.
        const auto words = Split(value);
        return !words.empty() && std::all_of(words.begin(), words.end(),
                                             [&](const std::string& w) { return ParseInteger(w, number); });
    }
    case Type::Text: return ParseText(value, text);
    case Type::Name: return SourceText::IsName(value);
    case Type::Names: {
        const auto words = Split(value);
        return !words.empty() && std::all_of(words.begin(), words.end(), SourceText::IsName);
    }
    case Type::StringRef: return IsStringRef(value);
    case Type::Field: {
        HudSpec::Field field;
        return ParseField(value, field);
    }
    case Type::Method: {
        const auto words = Split(value);
        // Three words at least: the method's name, its target and one argument position. The size
        // test must come first, as the words are then read by number.
        return words.size() >= 3 && IsFieldName(words[0]) && SourceText::IsName(words[1]) &&
               std::all_of(words.begin() + 2, words.end(), [&](const std::string& w) {
                   // A position counts from 0 and must lie below HudSpec::kMaxMethodArguments.
                   return ParseInteger(w, number) && number >= 0 &&
                          number < static_cast<std::int32_t>(HudSpec::kMaxMethodArguments);
               });
    }
    case Type::TextField: {
        const auto words = Split(value);
        return words.size() == 2 && IsFieldName(words[0]) && SourceText::IsName(words[1]);
    }
    // This says nothing of whether the target exists or the condition can be parsed.
    case Type::Condition: return value.find(" when ") != std::string::npos;
    case Type::Number: {
        double parsed = 0.0;
        return ParseNumber(value, parsed);
    }
    case Type::Numbers: {
        const auto words = Split(value);
        double parsed = 0.0;
        return !words.empty() &&
               std::all_of(words.begin(), words.end(), [&](const std::string& w) { return ParseNumber(w, parsed); });
    }
    case Type::Points: {
        const auto parts = SplitPoints(value);
        // No test for an empty list is needed here, since SplitPoints gives at least one part.
        return std::all_of(parts.begin(), parts.end(), [&](const std::string& part) {
            const auto words = Split(part);
            return words.size() == 3 && std::all_of(words.begin(), words.end(), [&](const std::string& w) {
                       return ParseInteger(w, number);
                   });
        });
    }
    }
    return false;
}

// A section's entries checked against its rules: unknown and repeated keys,
// values of the wrong type and missing keys are refused.
class Checked
{
public:
    // Works in two passes: the entries are held against the rules, then the rules against the keys
    // seen. All the findings go into errors, so one run shows every fault of the section.
    Checked(const SourceText& source, const SourceText::Section& section, const std::vector<Rule>& rules,
            std::vector<std::string>& errors)
        : m_section(section)
    {
        // The list is shared by all the sources; comparing its size before and after isolates the
        // faults of this section.
        const std::size_t before = errors.size();
        std::set<std::string> seen;
        for (const SourceText::Entry& entry : section.entries) {
            const auto rule = std::find_if(rules.begin(), rules.end(),
                                           [&](const Rule& r) { return entry.key == r.key; });
            // One entry gives one message at most. A second copy of a key is reported as such, and
            // its value is then not looked at.
            if (rule == rules.end()) {
                errors.push_back(source.Where(entry.line, "unknown key \"" + entry.key + "\" in a " + section.kind));
            } else if (!rule->repeated && !seen.insert(entry.key).second) {
                errors.push_back(source.Where(entry.line, "\"" + entry.key + "\" is given twice"));
            } else if (!HasType(entry.value, rule->type)) {
                errors.push_back(source.Where(entry.line, "\"" + entry.key + "\" must be " + TypeName(rule->type) +
                                                              ", not " + (entry.value.empty() ? "nothing" : entry.value)));
            }
            // Marks repeatable keys too, which the insertion above skips. A key whose value has
            // the wrong shape also counts as seen, and so is not reported a second time as
            // lacking.
            seen.insert(entry.key);
        }
        // A missing key has no line of its own, so the message points at the section's.
        for (const Rule& rule : rules)
            if (rule.required && !seen.count(rule.key))
                errors.push_back(source.Where(section.line, "the " + section.kind + " \"" + section.name +
                                                                "\" lacks \"" + rule.key + "\""));
        m_good = errors.size() == before;
    }
    bool Good() const { return m_good; }
    // Gives the first entry with the key, or null. The pointer leads into the section itself and
    // stays good as long as the source does. After a good check it cannot be null for a required
    // key.
    const SourceText::Entry* Find(const char* key) const
    {
        for (const SourceText::Entry& entry : m_section.entries)
            if (entry.key == key)
                return &entry;
        return nullptr;
    }
    // The fallback stands when the key is absent, and also when its value is malformed, since
    // ParseInteger then leaves the number as it was.
    std::int32_t Integer(const char* key, std::int32_t fallback) const
    {
        std::int32_t value = fallback;
        if (const SourceText::Entry* entry = Find(key))
            ParseInteger(entry->value, value);
        return value;
    }
    // An absent key gives an empty list and a malformed word a 0. How many numbers there must be
    // is not part of the type, so callers test the size.
    std::vector<std::int32_t> Integers(const char* key) const
    {
        std::vector<std::int32_t> values;
        if (const SourceText::Entry* entry = Find(key))
            for (const std::string& word : Split(entry->value)) {
                std::int32_t value = 0;
                ParseInteger(word, value);
                values.push_back(value);
            }
        return values;
    }
    // The points of a Points value, three words each.
    std::vector<std::vector<std::int32_t>> Points(const char* key) const
    {
        std::vector<std::vector<std::int32_t>> points;
        if (const SourceText::Entry* entry = Find(key))
            for (const std::string& part : SplitPoints(entry->value)) {
                // The points stay separate lists; in a section that passed its check each one
                // holds exactly three numbers.
                points.emplace_back();
                for (const std::string& word : Split(part)) {
                    std::int32_t value = 0;
                    ParseInteger(word, value);
                    points.back().push_back(value);
                }
            }
        return points;
    }
    // Serves single numbers as well: callers take the first element and treat an empty list as the
    // key being absent.
    std::vector<double> Numbers(const char* key) const
    {
        std::vector<double> values;
        if (const SourceText::Entry* entry = Find(key))
            for (const std::string& word : Split(entry->value)) {
                double value = 0.0;
                ParseNumber(word, value);
                values.push_back(value);
            }
        return values;
    }
    // An absent key and an empty quoted text both give an empty string; callers that must tell
    // them apart ask Find.
    std::string Text(const char* key) const
    {
        std::string text;
        if (const SourceText::Entry* entry = Find(key))
            ParseText(entry->value, text);
        return text;
    }

private:
    // Held by reference, so the object must not outlive the section it was made from.
    const SourceText::Section& m_section;
    bool m_good = false;
};

// A section of the kind a source holds, under a name not given before in
// names; false, with the reason, for any other.
bool Admit(const SourceText& source, const SourceText::Section& section, std::initializer_list<const char*> kinds,
           const char* of, std::set<std::string>& names, std::vector<std::string>& errors)
{
    // The kinds as the call lists them: a set of them would be built for
    // every section of every source.
    if (std::none_of(kinds.begin(), kinds.end(), [&](const char* kind) { return section.kind == kind; })) {
        // The source of an unknown kind is refused before its name is recorded, so it cannot block
        // a later section.
        errors.push_back(source.Where(section.line, "unknown kind \"" + section.kind + "\" of " + of));
        return false;
    }
    // The kind is part of the key, so a room and a portal may share a name. The sound and HUD
    // readers look names up in the same form, such as "group music". The name is taken before the
    // contents are checked, so a section with faults still counts as given and causes no further
    // complaints from those who refer to it.
    if (!names.insert(section.kind + " " + section.name).second) {
        errors.push_back(source.Where(section.line, "the " + section.kind + " \"" + section.name + "\" is given twice"));
        return false;
    }
    return true;
}

bool ReadFile(const fs::path& path, std::string& text)
{
    // Binary mode keeps the bytes as they are on disk, which matters for fonts and for comparing
    // made files.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    // An empty file is a success with an empty text; false here means that the reading itself
    // broke off.
    return !in.bad();
}

} // namespace

// Reads the sources in an order that later readers rely on: the levels before the sounds, which
// look levels up by name, and before the progression, which asks whether a level gave the pistol.
// A missing or faulty source does not stop the others. Returns whether this call added no error.
bool ContentSources::Read(const std::string& root, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    const fs::path base(root);
    // Gives the source, or null when there is none to read. A missing file is an error for
    // required sources alone.
    const auto load = [&](const fs::path& relative, bool required) -> const SourceText* {
        const fs::path path = base / relative;
        std::string text;
        std::error_code missing;
        if (!fs::is_regular_file(path, missing)) {
            if (required)
                errors.push_back(path.string() + ":0: the source is missing");
            return nullptr;
        }
        if (!ReadFile(path, text)) {
            errors.push_back(path.string() + ":0: the source cannot be read");
            return nullptr;
        }
        // Owned through pointers because the pending references keep the address of their source,
        // which must not move when the list grows. The text's own syntax errors are added while it
        // is built; the reader still runs on what could be made of it.
        m_sources.push_back(std::make_unique<SourceText>(path.string(), text, errors));
        return m_sources.back().get();
    };
    // The text files directly in a folder, as paths relative to the root. A folder that is absent
    // or cannot be read gives an empty list and no error here.
    const auto listed = [&](const char* folder) {
        std::vector<fs::path> files;
        std::error_code failed;
        // The forms that report through an error code are used throughout, so a failure ends the
        // loop instead of throwing.
        for (fs::directory_iterator it(base / folder, failed), end; !failed && it != end; it.increment(failed))
            if (it->path().extension() == ".txt")
                files.push_back(fs::path(folder) / it->path().filename());
        // The order in which a folder lists its files is not defined. Sorting fixes the numbers of
        // levels and sounds from run to run, and the macros and models depend on it for what was
        // read before them.
        std::sort(files.begin(), files.end());
        return files;
    };

    // Languages first: every other source refers to their strings.
    for (const fs::path& file : listed("strings"))
        if (const SourceText* source = load(file, true))
            ReadLanguage(*source, file.stem().string(), errors);
    // All string references are resolved against the English strings, so nothing could be checked
    // without them.
    if (std::none_of(languages.begin(), languages.end(), [](const Language& l) { return l.name == "en"; }))
        errors.push_back((base / "strings/en.txt").string() + ":0: the source is missing");
    // A level's place in the list becomes its world number, so the order of these files, and of
    // the levels in them, counts.
    for (const fs::path& file : listed("levels"))
        if (const SourceText* source = load(file, true))
            ReadLevel(*source, errors);
    if (const SourceText* source = load("states.txt", true))
        ReadStates(*source, errors);
    if (const SourceText* source = load("story.txt", true))
        ReadStory(*source, errors);
    if (const SourceText* source = load("presets.txt", true))
        ReadPresets(*source, errors);
    if (const SourceText* source = load("ranks.txt", true))
        ReadRanks(*source, errors);
    if (const SourceText* source = load("performance.txt", true))
        ReadPerformance(*source, errors);
    if (const SourceText* source = load("progression.txt", true))
        ReadProgression(*source, errors);
    // The one single-file source here that may be left out without an error.
    if (const SourceText* source = load("achievements.txt", false))
        ReadAchievements(*source, errors);
    if (const SourceText* source = load("loadouts.txt", true))
        ReadLoadouts(*source, errors);
    if (const SourceText* source = load("desktop.txt", true))
        ReadDesktop(*source, errors);
    ReadStoreCatalogue(base / "store_catalogue.json", errors);
    // Comes before the level surfaces' effect, which adds its shaders to the same set of files and
    // compares them with what is there.
    MakeEffects(root, errors);
    for (const fs::path& file : listed("sounds"))
        if (const SourceText* source = load(file, true))
            ReadSounds(*source, errors);
    // Has to wait for the last sound file, because events, ambiences and level music may name
    // sounds from any of them.
    CheckSounds(errors);
    // A level of words alone draws no surfaces, so the description is required only once some
    // level has rooms.
    if (std::any_of(levels.begin(), levels.end(), [](const Level& l) { return !l.rooms.empty(); }))
        ReadLevelSurfaceEffect(root, errors);
    for (const fs::path& file : listed("hud"))
        if (const SourceText* source = load(file, true))
            ReadHud(*source, errors);
    // The menu pages are movies of the same description; a button may show a
    // page of a file read after its own.
    for (const fs::path& file : listed("menus"))
        if (const SourceText* source = load(file, true))
            ReadHud(*source, errors);
    // Runs after both folders, since the pages of the HUD and the menus share one list of clips.
    CheckShownPages(errors);
    for (const fs::path& file : listed("macros"))
        if (const SourceText* source = load(file, true))
            ReadMacro(*source, file.stem().string(), errors);
    for (const fs::path& file : listed("models"))
        if (const SourceText* source = load(file, true))
            ReadModel(*source, file.stem().string(), errors);
    // Checked here because the rifle comes from a level and the model from a file read just now.
    // An origin ends in its separator, so the message can be put right behind it.
    if (rifle.impactMarks > 0 && !FindModel(kImpactModel))
        errors.push_back(rifle.origin + "the rifle's impact_marks need the model \"models/" + kImpactModel + ".txt\"");
    // The player's throw is the arms' throw clip, whose dope event lets the
    // grenade go.
    if (!frag.origin.empty()) {
        // Two different faults are told apart: no arms at all, which is laid to the grenade, and
        // arms without the clip, which is laid to the model's source.
        const Model* arms = FindModel("player_arms");
        const bool throwClip = arms && std::any_of(arms->clips.begin(), arms->clips.end(),
                                                   [](const ModelClip& clip) { return clip.name == "fp_throw"; });
        if (!arms)
            errors.push_back(frag.origin + "the frag needs the model \"models/player_arms.txt\" and its clip \"fp_throw\"");
        else if (!throwClip)
            errors.push_back(arms->origin + "the arms throw the frag by a clip \"fp_throw\", which is not given");
    }
    // The message is placed at the flash grenade when there is one, otherwise at the knife.
    if (frag.origin.empty() && (!flash.origin.empty() || !knife.origin.empty()))
        errors.push_back((flash.origin.empty() ? knife.origin : flash.origin) +
                         "a flash grenade or knife is thrown as the frag is: give \"[grenade frag]\" too");

    // By now no level is added any more, so a level's index is final. The worlds are appended in
    // the order the references were made, which is the order the story lists them in.
    for (const LevelRef& ref : m_levelRefs) {
        const auto level = std::find_if(levels.begin(), levels.end(), [&](const Level& l) { return l.name == ref.name; });
        if (level == levels.end())
            errors.push_back(ref.source->Where(ref.line, "no level is named \"" + ref.name + "\""));
        else
            ref.worlds->push_back(static_cast<std::int32_t>(level - levels.begin()));
    }
    // The order of these steps matters: the label texts and the rank titles both read ids that
    // ResolveStrings has just written.
    ResolveStrings(errors);
    SetLabelTexts();
    // A section may have made several ranks with one title; the single resolved id is copied to
    // the ranks from first up to, but not including, end.
    for (const RankTitle& title : m_rankTitles)
        for (std::size_t i = title.first; i < title.end; ++i)
            (title.veteran ? veterans[i].title : ranks[i].title) = title.id;
    return errors.size() == before;
}

namespace {

std::string HexId(std::int64_t id)
{
    // Room for "0x", sixteen digits and the closing zero, 19 characters at most.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(id));
    return text;
}

// An entry's value: its text, after its string id when it has one ("0x20526
// \"text\"" or "132390 \"text\""). False, with the reason, when either is
// malformed; id is -1 when none is given.
bool ParseLanguageEntry(const std::string& key, const std::string& value, std::int64_t& id, std::string& text,
                        std::string& error)
{
    // Stays -1 for an entry without an id, which tells the caller to number it itself.
    id = -1;
    std::string quoted = value;
    // A value that begins with a digit names its id first.
    if (!value.empty() && std::isdigit(static_cast<unsigned char>(value.front()))) {
        // When no blank follows, the position is npos and the whole value is taken for the id; the
        // text is then empty and refused further on.
        const std::size_t space = value.find_first_of(" \t");
        const std::string word = value.substr(0, space);
        std::int32_t number = 0;
        if (!ParseInteger(word, number) || (word.compare(0, 2, "0x") != 0 && number < 0)) {
            error = "\"" + word + "\" is no string id (0x20526 or 132390, before the quoted text)";
            return false;
        }
        // The step through the unsigned type keeps ids above 0x7FFFFFFF positive, so that -1
        // remains free to mean none.
        id = static_cast<std::uint32_t>(number);
        const std::size_t from = space == std::string::npos ? value.size() : value.find_first_not_of(" \t", space);
        quoted = from == std::string::npos ? std::string() : value.substr(from);
    }
    // The same test serves entries with and without an id, as quoted then holds what is left in
    // either case.
    if (!ParseText(quoted, text)) {
        error = "\"" + key + "\" must be a quoted text";
        return false;
    }
    return true;
}

} // namespace

// Reads one language, whose name is that of its file. The English source decides the numbers of
// packs and entries, which together form the string ids; another language merely queues its texts
// by name for ResolveStrings. The language is added even when entries were refused, so that later
// references can still be checked.
bool ContentSources::ReadLanguage(const SourceText& source, const std::string& language, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    const char* const* names = StringTable::LANGUAGE_NAMES;
    // The language must be one the game's own table knows, as the name is all that ties the file
    // to it.
    if (std::find(names, names + StringTable::kLanguageCount, language) == names + StringTable::kLanguageCount) {
        errors.push_back(source.Where(0, "\"" + language + "\" is no language of the game"));
        return false;
    }
    // English places every pack and entry; another language gives texts
    // for English entries by name, and the places are the English ones.
    const bool english = language == "en";
    Language out;
    out.name = language;
    out.origin = source.Where(1, "");
    // The place this language will take when it is added at the end; the queued translations carry
    // it.
    const std::size_t languageIndex = languages.size();
    std::set<std::string> packs;
    // Pack number to its pack and the line that placed it.
    std::map<std::int32_t, std::pair<contentkit::LanguagePack, std::int32_t>> placed;
    // Packs without a number take the one after the pack before them: of three packs, the second
    // with pack = 5, the numbers are 0, 5 and 6.
    std::int32_t nextPack = 0;
    std::int64_t placedEntries = 0;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"pack"}, "a language", packs, errors))
            continue;
        // "pack = N" first: the pack's number; else the one after the
        // pack before.
        std::int32_t number = nextPack;
        // Where the strings begin in the section: 1 when the first entry is the pack's number,
        // else 0.
        std::size_t first = 0;
        if (!section.entries.empty() && section.entries[0].key == "pack") {
            const SourceText::Entry& given = section.entries[0];
            first = 1;
            if (!english) {
                // A translation that numbered its packs could contradict the English places, so
                // this is an error and not a line to skip.
                errors.push_back(
                    source.Where(given.line, "a translation's packs take their numbers from the English strings"));
            } else if (!ParseInteger(given.value, number) || number < 0 || number > kMaxPackNumber) {
                errors.push_back(source.Where(given.line, "\"pack\" is the pack's number, 0 to " +
                                                              std::to_string(kMaxPackNumber)));
                // The parse may have left a number outside the range here, and the number decides
                // the size of the table; so it goes back to the one that follows in order.
                number = nextPack;
            }
        }
        // A pack without a number of its own can also run past the end, when the pack before it
        // held the last one.
        if (english && number > kMaxPackNumber) {
            errors.push_back(source.Where(section.line, "the pack's number is past " + std::to_string(kMaxPackNumber)));
            continue;
        }
        nextPack = number + 1;
        if (english) {
            // Two packs on one number would share all their string ids. The line kept with the
            // placed pack lets the message name both places.
            const auto clash = placed.find(number);
            if (clash != placed.end()) {
                errors.push_back(source.Where(section.line, "the pack number " + std::to_string(number) +
                                                                " is also the pack \"" + clash->second.first.name +
                                                                "\"'s (line " +
                                                                std::to_string(clash->second.second) + ")"));
                continue;
            }
        }
        // Entry index to its name, text and line.
        struct Placed
        {
            // One entry as it was placed; the line is there for the message about two entries on
            // the same id.
            std::string name;
            std::string text;
            std::int32_t line;
        };
        // Sorted by index, so that the last element tells how many places the pack needs.
        std::map<std::int64_t, Placed> entries;
        // Names must be unique because references find an entry by name. This holds for
        // translations too.
        std::set<std::string> entryNames;
        std::int64_t nextEntry = 0;
        for (std::size_t i = first; i < section.entries.size(); ++i) {
            const SourceText::Entry& entry = section.entries[i];
            std::int64_t id = -1;
            std::string text, error;
            // The number is taken from the first entry alone; further down the strings before it
            // would already have been placed.
            if (entry.key == "pack") {
                errors.push_back(source.Where(entry.line, "\"pack\" (the pack's number) comes first in its section"));
                continue;
            }
            if (!ParseLanguageEntry(entry.key, entry.value, id, text, error)) {
                errors.push_back(source.Where(entry.line, error));
                continue;
            }
            if (!entryNames.insert(entry.key).second) {
                errors.push_back(source.Where(entry.line, "\"" + entry.key + "\" is given twice"));
                continue;
            }
            // The limit is what a 16-bit length can say.
            if (text.size() > 0xFFFF) {
                errors.push_back(source.Where(entry.line, "\"" + entry.key + "\" is longer than 65535 bytes"));
                continue;
            }
            // Queued with its line and source, because the English entry it belongs to may be read
            // after it: the files come in the order of their names.
            if (!english) {
                if (id >= 0)
                    errors.push_back(
                        source.Where(entry.line, "a translation's entries take their ids from the English strings"));
                else
                    m_translations.push_back({languageIndex, section.name, entry.key, text, entry.line, &source});
                continue;
            }
            std::int64_t index = nextEntry;
            if (id >= 0) {
                // An id holds the pack in its upper part and the index in its lower 16 bits:
                // 0x20526 is index 0x526 of pack 2. Any other upper part would name a string of
                // another pack.
                if (id >> 16 != number) {
                    const std::int64_t low = std::int64_t{number} << 16;
                    errors.push_back(source.Where(entry.line, "the string id " + HexId(id) +
                                                                  " lies outside the pack (number " +
                                                                  std::to_string(number) + ", ids " + HexId(low) +
                                                                  " to " + HexId(low | 0xFFFF) + ")"));
                    continue;
                }
                // Entries given by id may come in any order and leave gaps, which are filled with
                // empty entries below.
                index = id & 0xFFFF;
            } else if (index > 0xFFFF) {
                errors.push_back(
                    source.Where(entry.line, "\"" + entry.key + "\" is past the pack's last index, 0xFFFF"));
                continue;
            }
            // Can happen when an id is given below one already numbered in order.
            const auto taken = entries.find(index);
            if (taken != entries.end()) {
                errors.push_back(source.Where(entry.line, "the string id " + HexId(std::int64_t{number} << 16 | index) +
                                                              " is also \"" + taken->second.name + "\"'s (line " +
                                                              std::to_string(taken->second.line) + ")"));
                continue;
            }
            entries.emplace(index, Placed{entry.key, text, entry.line});
            // Counting goes on from the entry just placed, so the line after 0x20526 becomes
            // 0x20527.
            nextEntry = index + 1;
        }
        if (!english)
            continue;
        // The indices no line takes hold an empty entry of no name; the
        // file holds a bounded count of entries, gaps included.
        const std::int64_t count = entries.empty() ? 0 : entries.rbegin()->first + 1;
        // The sum runs over all packs of the language. Without it, a few high ids could ask for
        // very large tables of empty entries.
        if (placedEntries + count > kMaxLanguageEntries) {
            errors.push_back(source.Where(section.line, "the packs hold more than " +
                                                            std::to_string(kMaxLanguageEntries) +
                                                            " entries, the empty ones between ids included"));
            continue;
        }
        placedEntries += count;
        contentkit::LanguagePack pack;
        pack.name = section.name;
        // Sized in one go, so that the places no line took exist as entries with an empty name and
        // text.
        pack.entries.resize(static_cast<std::size_t>(count));
        for (auto& [index, entry] : entries)
            pack.entries[static_cast<std::size_t>(index)] = {std::move(entry.name), std::move(entry.text)};
        // The entries' names are found by 16-bit offsets into their block.
        std::size_t nameBytes = 0;
        // One byte is added to each name for its end. Empty entries have that byte as well, so
        // wide gaps use up the block too.
        for (const auto& entry : pack.entries)
            nameBytes += entry.first.size() + 1;
        if (nameBytes > 0xFFFF)
            errors.push_back(source.Where(section.line, "the names of the pack \"" + section.name +
                                                            "\" take more than 65535 bytes"));
        placed.emplace(number, std::make_pair(std::move(pack), section.line));
    }
    // The numbers no pack takes hold an empty pack of no name.
    if (!placed.empty())
        out.packs.resize(static_cast<std::size_t>(placed.rbegin()->first) + 1);
    // Each pack moves to the place of its number, so that its index in the list is the upper half
    // of its string ids.
    for (auto& [number, pack] : placed)
        out.packs[static_cast<std::size_t>(number)] = std::move(pack.first);
    languages.push_back(std::move(out));
    return errors.size() == before;
}

// Walks the sections of one level source. A [level] opens a new level and the sections after it
// add to that one, which is the last in the list. When the next [level] begins, or the source
// ends, the finished level is checked as a whole and its multiplayer map is added.
bool ContentSources::ReadLevel(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    std::vector<Rule> rules;
    // The keys are pointers into the static table, which outlives the rules.
    for (const auto& [key, position] : kLevelWords)
        rules.push_back({key.c_str(), kLevelStrings.count(key) ? Type::StringRef : Type::Integer,
                         kRequiredLevelStrings.count(key) > 0, false});
    // The geometry's sections belong to the level before them; their names
    // are the level's own.
    std::set<std::string> geometryNames;
    // True while the sections read belong to a level that was admitted. After a refused [level]
    // the sections below it are refused as well, instead of landing in the level before.
    bool started = false;
    std::int32_t levelLine = 0;
    // The level's multiplayer map and its spawn points wait for the whole
    // level: the map takes every room and pick-up it has.
    const SourceText::Section* multiplayer = nullptr;
    // Gathered here and handed to the map in one piece; they are no part of the level they are
    // written under.
    std::vector<Spawn> spawns;
    // Closes the level read so far. The test of started keeps a level from being checked twice
    // when the [level] after it was refused. The multiplayer map is made only from a level whose
    // geometry passed.
    const auto finish = [&]() {
        if (!levels.empty() && started && CheckLevelGeometry(source, levels.back(), levelLine, errors) &&
            multiplayer != nullptr)
            AddMultiplayerLevel(source, *multiplayer, std::move(spawns), errors);
        multiplayer = nullptr;
        spawns.clear();
    };
    for (const SourceText::Section& section : source.Sections()) {
        if (section.kind != "level") {
            if (!Admit(source, section,
                       {"room", "portal", "start", "surface", "ramp", "enemy", "pickup", "exit", "objective",
                        "checkpoint", "ambience", "multiplayer", "spawn", "weapon", "weapon_pickup", "grenade"},
                       "a level", geometryNames, errors))
                continue;
            if (!started) {
                errors.push_back(source.Where(section.line, "a " + section.kind + " follows the [level] it belongs to"));
                continue;
            }
            // Only the place of the section is remembered; its own keys are read when the level is
            // complete.
            if (section.kind == "multiplayer") {
                if (multiplayer != nullptr)
                    errors.push_back(source.Where(section.line, "a level has one [multiplayer] map"));
                else
                    multiplayer = &section;
            } else if (section.kind == "spawn") {
                // Spawn points are tied to the map by order, so one that comes before its
                // [multiplayer] is refused.
                if (multiplayer == nullptr)
                    errors.push_back(source.Where(section.line, "a spawn follows the [multiplayer] map it belongs to"));
                else
                    ReadSpawn(source, section, levels.back(), spawns, errors);
            } else if (section.kind == "surface")
                ReadSurface(source, section, levels.back(), errors);
            else if (section.kind == "ramp")
                ReadRamp(source, section, levels.back(), errors);
            else if (section.kind == "enemy")
                ReadEnemy(source, section, levels.back(), errors);
            else if (section.kind == "pickup")
                ReadPickup(source, section, levels.back(), errors);
            else if (section.kind == "weapon")
                ReadRifle(source, section, errors);
            else if (section.kind == "grenade")
                ReadGrenade(source, section, errors);
            else if (section.kind == "weapon_pickup")
                ReadWeapon(source, section, levels.back(), errors);
            else if (section.kind == "exit")
                ReadZone(source, section, levels.back(), levels.back().exits, errors);
            else if (section.kind == "checkpoint")
                ReadZone(source, section, levels.back(), levels.back().checkpoints, errors);
            else if (section.kind == "ambience")
                ReadAmbience(source, section, levels.back(), errors);
            else if (section.kind == "objective")
                ReadMission(source, section, levels.back(), errors);
            else
                ReadLevelGeometry(source, section, levels.back(), errors);
            continue;
        }
        // Must come before the new level is added, because finishing works on the last level in
        // the list.
        finish();
        if (!Admit(source, section, {"level"}, "a level", m_levelNames, errors)) {
            started = false;
            continue;
        }
        started = true;
        levelLine = section.line;
        // Rooms, enemies and the like need names that are unique within their own level only.
        geometryNames.clear();
        // Even when keys were refused the level is added, so that the sections below it have an
        // owner and get their own checks.
        const Checked checked(source, section, rules, errors);
        Level level;
        level.name = section.name;
        level.origin = source.Where(section.line, "");
        using Kind = Structs::WorldDescriptor::Kind;
        // Positions count from 1 up to and including the field count. Only the fields that hold a
        // plain number are set here.
        for (std::int32_t position = 1; position <= Structs::WorldDescriptor::kFieldCount; ++position)
            if (Structs::WorldDescriptor::GetKind(position) == Kind::Word ||
                Structs::WorldDescriptor::GetKind(position) == Kind::Fixed) {
                // A field without an entry in the defaults starts at 0.
                const auto fallback = kLevelDefaults.find(position);
                level.world.words[position] = fallback == kLevelDefaults.end() ? 0 : fallback->second;
            }
        // The place the level will have. The pending string references keep this number and not an
        // address, because the list of levels grows and moves its elements before the ids are
        // known.
        const std::size_t index = levels.size();
        for (const auto& [key, position] : kLevelWords) {
            if (!kLevelStrings.count(key)) {
                // The value set from the defaults above is the fallback, so a key left out changes
                // nothing.
                level.world.words[position] = checked.Integer(key.c_str(), level.world.words[position]);
            } else if (const SourceText::Entry* entry = checked.Find(key.c_str())) {
                // A copy is needed since a name from a structured binding cannot be captured by
                // the lambda.
                const std::int32_t at = position;
                m_stringRefs.push_back({entry->value, entry->line, &source,
                                        [this, index, at]() -> std::int32_t& { return levels[index].world.words[at]; }});
            }
        }
        levels.push_back(std::move(level));
    }
    // The last level has no [level] after it to close it.
    finish();
    // An empty file (or one of comments only) in the levels' folder is a
    // level lost, not a level less.
    if (source.Sections().empty())
        errors.push_back(source.Where(1, "a level source holds a [level] and what belongs to it"));
    return errors.size() == before;
}

namespace {

// Six numbers, the low corner first. Each low end must lie strictly below its high end, so a box
// has some volume and never has its ends swapped. On failure the box may be partly filled.
bool ParseBox(const std::vector<std::int32_t>& values, ContentSources::Box& box)
{
    if (values.size() != 6)
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        box.low[axis] = values[static_cast<std::size_t>(axis)];
        box.high[axis] = values[static_cast<std::size_t>(axis) + 3];
        if (box.low[axis] >= box.high[axis])
            return false;
    }
    return true;
}

// Closed boxes meet when they share at least a face; they overlap when their
// insides do.
bool Meet(const ContentSources::Box& a, const ContentSources::Box& b)
{
    // One axis with a gap between the boxes is enough to part them. Touching ends count as
    // meeting: 0 to 100 and 100 to 200 meet.
    for (int axis = 0; axis < 3; ++axis)
        if (a.high[axis] < b.low[axis] || b.high[axis] < a.low[axis])
            return false;
    return true;
}

// Differs from Meet in counting equal ends as apart: 0 to 100 and 100 to 200 do not overlap. That
// lets rooms share a wall while a portal is still found to reach both.
bool Overlap(const ContentSources::Box& a, const ContentSources::Box& b)
{
    for (int axis = 0; axis < 3; ++axis)
        if (a.high[axis] <= b.low[axis] || b.high[axis] <= a.low[axis])
            return false;
    return true;
}

// Coordinates stay far inside what the game's 16-bit navigation indices and
// float positions hold.
constexpr std::int32_t kCoordinateLimit = 1000000;

// The least height of a landing's drop: a jump falls 90 units freely before
// it stands on the floor below.
constexpr std::int32_t kMinDrop = 100;

// A soldier's senses and route: a patrol goes between two points at least;
// its sight reaches across a room at least and stays inside the levels'
// reach.
constexpr std::size_t kMinPatrolPoints = 2;
// The refusal in ReadEnemy spells both bounds out in words, so a change here needs one there.
constexpr std::int32_t kMinSight = 100;
constexpr std::int32_t kMaxSight = 30000;

// Whether the point lies in one of the level's rooms (given so far).
bool InAnyRoom(const ContentSources::Level& level, const std::vector<std::int32_t>& at)
{
    // The low ends belong to a room and the high ends do not. Of two rooms that share the face x =
    // 1000, a point at 1000 lies in the one that begins there. The caller must have made sure that
    // the point has three coordinates.
    return std::any_of(level.rooms.begin(), level.rooms.end(), [&](const ContentSources::Room& room) {
        for (int axis = 0; axis < 3; ++axis)
            if (at[static_cast<std::size_t>(axis)] < room.box.low[axis] ||
                at[static_cast<std::size_t>(axis)] >= room.box.high[axis])
                return false;
        return true;
    });
}

} // namespace

// Reads an enemy into the level and stops at its first fault after the key check. The rooms it
// stands and walks in must be given before it, since the level is filled in the order of the
// source.
bool ContentSources::ReadEnemy(const SourceText& source, const SourceText::Section& section, Level& level,
                               std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"at", Type::Integers, true, false},
                                            {"facing", Type::Integer, false, false},
                                            {"weapon", Type::Name, true, false},
                                            {"team", Type::Integer, true, false},
                                            {"behaviour", Type::Name, false, false},
                                            {"patrol", Type::Points, false, false},
                                            {"sight", Type::Integer, false, false},
                                            {"accuracy", Type::Integer, false, false}};
    const Checked checked(source, section, rules, errors);
    // From here on required keys are known to be present and well formed, so the Find results
    // below can be used without a test.
    if (!checked.Good())
        return false;
    Enemy enemy;
    enemy.name = section.name;
    enemy.origin = source.Where(section.line, "");
    const std::vector<std::int32_t> at = checked.Integers("at");
    const std::int32_t atLine = checked.Find("at")->line;
    // The type promises whole numbers but not how many; this has to come before InAnyRoom, which
    // reads three.
    if (at.size() != 3) {
        errors.push_back(source.Where(atLine, "an enemy stands at x y z"));
        return false;
    }
    if (!InAnyRoom(level, at)) {
        errors.push_back(source.Where(atLine, "the enemy lies in no room given before it"));
        return false;
    }
    std::copy(at.begin(), at.end(), enemy.at);
    enemy.facing = checked.Integer("facing", 0);
    // The fallback 0 lies inside the range, so a failure means the key was given and its line
    // exists.
    if (enemy.facing < 0 || enemy.facing > 359) {
        errors.push_back(source.Where(checked.Find("facing")->line, "an enemy faces 0 to 359 degrees"));
        return false;
    }
    const SourceText::Entry* weapon = checked.Find("weapon");
    // The names a weapon may have are those of kWeaponNames, the same list that the weapon
    // pick-ups are held against.
    if (std::find(std::begin(kWeaponNames), std::end(kWeaponNames), weapon->value) == std::end(kWeaponNames)) {
        errors.push_back(source.Where(weapon->line, "no weapon \"" + weapon->value + "\" is made (rifle)"));
        return false;
    }
    enemy.weapon = weapon->value;
    enemy.team = checked.Integer("team", 2);
    if (enemy.team < 1 || enemy.team > 3) {
        errors.push_back(source.Where(checked.Find("team")->line,
                                      "an enemy's team is 1 (the player's), 2 (against it) or 3 (neither)"));
        return false;
    }
    // Null when left out, and the enemy then stands guard; the tests below look at the pointer
    // first.
    const SourceText::Entry* behaviour = checked.Find("behaviour");
    if (behaviour && behaviour->value != "guard" && behaviour->value != "patrol") {
        errors.push_back(source.Where(behaviour->line, "an enemy's behaviour is guard or patrol"));
        return false;
    }
    enemy.patrols = behaviour && behaviour->value == "patrol";
    const SourceText::Entry* route = checked.Find("patrol");
    // A route on a guard would have no effect, so it is refused rather than dropped.
    if (!enemy.patrols && route) {
        errors.push_back(source.Where(route->line, "only an enemy whose behaviour is patrol has a patrol"));
        return false;
    }
    // The Points type has already made sure of three coordinates a point. The loop body runs only
    // when a route was given, so its line can be used.
    for (const std::vector<std::int32_t>& point : checked.Points("patrol")) {
        if (!InAnyRoom(level, point)) {
            errors.push_back(source.Where(route->line, "a patrol point lies in no room given before it"));
            return false;
        }
        enemy.patrol.push_back({point[0], point[1], point[2]});
    }
    // Covers both a route that is too short and a patrol without any route, which has no line but
    // the section's.
    if (enemy.patrols && enemy.patrol.size() < kMinPatrolPoints) {
        errors.push_back(source.Where(route ? route->line : section.line, "a patrol walks through 2 or more points"));
        return false;
    }
    // The value a new enemy starts with is the fallback. It has to lie inside the bounds, because
    // the message below takes its line from a given key.
    enemy.sight = checked.Integer("sight", enemy.sight);
    if (enemy.sight < kMinSight || enemy.sight > kMaxSight) {
        errors.push_back(source.Where(checked.Find("sight")->line, "an enemy sees 100 to 30000 units far"));
        return false;
    }
    enemy.accuracy = checked.Integer("accuracy", enemy.accuracy);
    if (enemy.accuracy < 0 || enemy.accuracy > 100) {
        errors.push_back(source.Where(checked.Find("accuracy")->line, "an enemy's accuracy is 0 to 100 per cent"));
        return false;
    }
    // Added last, so an enemy with any fault leaves the level unchanged.
    level.enemies.push_back(enemy);
    return true;
}

// Reads something lying in the level that gives ammunition or grenades, as opposed to ReadWeapon,
// which places a whole weapon.
bool ContentSources::ReadPickup(const SourceText& source, const SourceText::Section& section, Level& level,
                                std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"at", Type::Integers, true, false},
                                            {"gives", Type::Name, true, false},
                                            {"amount", Type::Integer, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Pickup pickup;
    pickup.name = section.name;
    pickup.origin = source.Where(section.line, "");
    const std::vector<std::int32_t> at = checked.Integers("at");
    const std::int32_t atLine = checked.Find("at")->line;
    // The size is tested first because InAnyRoom reads three coordinates.
    if (at.size() != 3 || !InAnyRoom(level, at)) {
        errors.push_back(source.Where(atLine, "a pick-up lies at x y z in a room given before it"));
        return false;
    }
    std::copy(at.begin(), at.end(), pickup.at);
    const SourceText::Entry* gives = checked.Find("gives");
    if (gives->value != "ammunition" && gives->value != "grenades") {
        errors.push_back(source.Where(gives->line, "a pick-up gives ammunition or grenades"));
        return false;
    }
    // With two kinds to choose from, one flag is enough; false means ammunition.
    pickup.grenades = gives->value == "grenades";
    pickup.amount = checked.Integer("amount", 0);
    if (pickup.amount < 1) {
        errors.push_back(source.Where(checked.Find("amount")->line, "a pick-up gives an amount of 1 or more"));
        return false;
    }
    level.pickups.push_back(pickup);
    return true;
}

// Places a weapon that can be picked up. The section is called weapon_pickup; [weapon] itself goes
// to ReadRifle and describes how a weapon behaves.
bool ContentSources::ReadWeapon(const SourceText& source, const SourceText::Section& section, Level& level,
                                std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"at", Type::Integers, true, false},
                                            {"gives", Type::Name, true, false},
                                            {"rounds", Type::Integer, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    WeaponPickup weapon;
    weapon.name = section.name;
    weapon.origin = source.Where(section.line, "");
    const std::vector<std::int32_t> at = checked.Integers("at");
    if (at.size() != 3 || !InAnyRoom(level, at)) {
        errors.push_back(source.Where(checked.Find("at")->line, "a weapon lies at x y z in a room given before it"));
        return false;
    }
    std::copy(at.begin(), at.end(), weapon.at);
    const SourceText::Entry* gives = checked.Find("gives");
    if (std::find(std::begin(kWeaponNames), std::end(kWeaponNames), gives->value) == std::end(kWeaponNames)) {
        errors.push_back(source.Where(gives->line, "no weapon \"" + gives->value + "\" is made (rifle)"));
        return false;
    }
    weapon.weapon = gives->value;
    weapon.rounds = checked.Integer("rounds", 0);
    // Unlike a pick-up's amount, 0 is allowed here: the weapon then comes without rounds.
    if (weapon.rounds < 0) {
        errors.push_back(source.Where(checked.Find("rounds")->line, "a weapon comes with 0 rounds or more"));
        return false;
    }
    level.weapons.push_back(weapon);
    return true;
}

// Reads the settings of the rifle or the pistol. They belong to the game and not to a level,
// although the section stands in a level's source, so they go into two members that are filled
// once for all sources.
bool ContentSources::ReadRifle(const SourceText& source, const SourceText::Section& section,
                               std::vector<std::string>& errors)
{
    static const std::vector<Rule> rifleRules = {{"clip", Type::Integer, true, false},
                                                 {"reserve", Type::Integer, true, false},
                                                 {"damage", Type::Integer, true, false},
                                                 {"fire_interval", Type::Integer, true, false},
                                                 {"tracer_width", Type::Integer, false, false},
                                                 {"tracer_length", Type::Integer, false, false},
                                                 {"tracer_colour", Type::Integer, false, false},
                                                 {"impact_marks", Type::Integer, false, false},
                                                 {"sight", Type::Integers, false, false},
                                                 {"aim_fov", Type::Integer, false, false},
                                                 {"aim_time", Type::Integer, false, false}};
    // The multiplayer players' secondary weapon: no reserve of the player's
    // and no marks of its own (the rifle's are the level's).
    static const std::vector<Rule> pistolRules = {{"clip", Type::Integer, true, false},
                                                  {"damage", Type::Integer, true, false},
                                                  {"fire_interval", Type::Integer, true, false},
                                                  {"tracer_width", Type::Integer, false, false},
                                                  {"tracer_length", Type::Integer, false, false},
                                                  {"tracer_colour", Type::Integer, false, false}};
    const bool isPistol = section.name == "pistol";
    if (section.name != "rifle" && !isPistol) {
        errors.push_back(source.Where(section.line, "a weapon is \"[weapon rifle]\" or \"[weapon pistol]\""));
        return false;
    }
    // The two weapons share one structure and the code below; they differ in which keys their
    // sections may have.
    Rifle& given = isPistol ? pistol : rifle;
    // A filled origin is the mark that the weapon was given, here and where other readers ask
    // whether there is a pistol.
    if (!given.origin.empty()) {
        errors.push_back(source.Where(section.line, "the " + section.name + " is given once, in one level"));
        return false;
    }
    const std::vector<Rule>& rules = isPistol ? pistolRules : rifleRules;
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    // A clip's count is a byte of the weapon settings; a shot interval
    // below a frame would ask for more shots than frames; a streak wider
    // than a doorway would hide the view; a level pools as many marks as
    // the World makes of one kind at most.
    struct Bound
    {
        // A key, its inclusive range and the member it fills, so that one loop can check and store
        // all the plain numbers.
        const char* key;
        std::int32_t low, high;
        std::int32_t Rifle::*field;
    };
    // One table for both weapons. Each optional key has 0 as its lower bound, which the loop below
    // relies on.
    static const Bound bounds[] = {{"clip", 1, 255, &Rifle::clip},
                                   {"reserve", 0, 9999, &Rifle::reserve},
                                   {"damage", 1, 10000, &Rifle::damage},
                                   {"fire_interval", 17, 10000, &Rifle::fireInterval},
                                   {"tracer_width", 0, 100, &Rifle::tracerWidth},
                                   {"tracer_length", 0, 10000, &Rifle::tracerLength},
                                   {"impact_marks", 0, World::kMaxPoolCount, &Rifle::impactMarks},
                                   {"aim_fov", 0, 120, &Rifle::aimFov},
                                   {"aim_time", 0, 2000, &Rifle::aimTime}};
    // Filled on the side and copied at the very end, so a refused section leaves the member empty.
    Rifle made;
    for (const Bound& bound : bounds) {
        // The pistol has no reserve, for example; bounds of keys its rules do not hold are
        // skipped, and the member keeps its initial value. The comparison goes through a string
        // because both keys are bare character pointers.
        const bool known = std::any_of(rules.begin(), rules.end(),
                                       [&](const Rule& rule) { return std::string(rule.key) == bound.key; });
        if (!known)
            continue;
        // A key left out reads as 0, which every optional bound admits. So a value out of range
        // was given, and its line can be looked up.
        const std::int32_t value = checked.Integer(bound.key, 0);
        if (value < bound.low || value > bound.high) {
            errors.push_back(source.Where(checked.Find(bound.key)->line, "the " + section.name + "'s " + bound.key +
                                                                             " is " + std::to_string(bound.low) +
                                                                             " to " + std::to_string(bound.high)));
            return false;
        }
        made.*bound.field = value;
    }
    // Without a colour the fallback -1 becomes 0xFFFFFFFF, all bits set.
    made.tracerColour = static_cast<std::uint32_t>(checked.Integer("tracer_colour", -1));
    // The sight's eye point lies within reach of the arms, and a sight
    // comes with the view it gives.
    if (const auto* sight = checked.Find("sight")) {
        const std::vector<std::int32_t> at = checked.Integers("sight");
        // The size test comes first; each coordinate then has its own limit.
        if (at.size() != 3 || std::any_of(at.begin(), at.end(), [](std::int32_t v) { return v < -500 || v > 500; })) {
            errors.push_back(source.Where(sight->line, "the rifle's sight is x y z, each -500 to 500"));
            return false;
        }
        std::copy(at.begin(), at.end(), made.sight);
        made.hasSight = true;
    }
    // Either both keys are given or neither. The range table lets aim_fov be 0 for a rifle without
    // a sight, so with a sight 0 has to be refused here.
    if (made.hasSight != (checked.Find("aim_fov") != nullptr) || (made.hasSight && made.aimFov < 1)) {
        errors.push_back(source.Where(section.line, "the rifle's sight and its aim_fov (1 to 120) go together"));
        return false;
    }
    made.origin = source.Where(section.line, "");
    // Only now does the weapon count as given, since made carries the origin.
    given = made;
    return true;
}

// Reads one of three thrown weapons into its own member, by the same plan as ReadRifle: a set of
// rules for each name, one table of bounds, and a copy at the end.
bool ContentSources::ReadGrenade(const SourceText& source, const SourceText::Section& section,
                                 std::vector<std::string>& errors)
{
    static const std::vector<Rule> fragRules = {{"fuse", Type::Integer, true, false},
                                                {"damage", Type::Integer, true, false},
                                                {"radius", Type::Integer, true, false},
                                                {"count", Type::Integer, true, false},
                                                {"carry", Type::Integer, true, false},
                                                {"release", Type::Integer, true, false}};
    static const std::vector<Rule> flashRules = {{"fuse", Type::Integer, true, false},
                                                 {"radius", Type::Integer, true, false}};
    static const std::vector<Rule> knifeRules = {{"damage", Type::Integer, true, false}};
    // Stays null for any other name; from here on the pointer also tells which of the three is
    // being read.
    Grenade* given = section.name == "frag" ? &frag : section.name == "flash" ? &flash
                                                    : section.name == "knife" ? &knife
                                                                              : nullptr;
    if (!given) {
        errors.push_back(source.Where(section.line,
                                      "a grenade is \"[grenade frag]\", \"[grenade flash]\" or \"[grenade knife]\""));
        return false;
    }
    // The origin marks a grenade that was already given, in this level source or in one read
    // before it.
    if (!given->origin.empty()) {
        errors.push_back(source.Where(section.line, "the " + section.name + " is given once, in one level"));
        return false;
    }
    // A flash grenade does no damage and a knife has no fuse, so each has just the keys that mean
    // something for it.
    const std::vector<Rule>& rules = given == &frag ? fragRules : given == &flash ? flashRules : knifeRules;
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    // A fuse of a frame or more, up to a minute; a character's counts fit
    // the HUD's two digits; the hand lets go within the arms' throw clip,
    // which the player's automaton waits two seconds for at most.
    struct Bound
    {
        const char* key;
        std::int32_t low, high;
        std::int32_t Grenade::*field;
    };
    static const Bound bounds[] = {{"fuse", 17, 60000, &Grenade::fuse},
                                   {"damage", 1, 10000, &Grenade::damage},
                                   {"radius", 1, 10000, &Grenade::radius},
                                   {"count", 0, 99, &Grenade::count},
                                   {"carry", 0, 99, &Grenade::carry},
                                   {"release", 0, 1500, &Grenade::release}};
    Grenade made;
    for (const Bound& bound : bounds) {
        // Bounds for keys that this grenade does not have are passed over. The keys it does have
        // are all required, so the value read below was really given.
        const bool known = std::any_of(rules.begin(), rules.end(),
                                       [&](const Rule& rule) { return std::string(rule.key) == bound.key; });
        if (!known)
            continue;
        const std::int32_t value = checked.Integer(bound.key, 0);
        if (value < bound.low || value > bound.high) {
            errors.push_back(source.Where(checked.Find(bound.key)->line, "the " + section.name + "'s " + bound.key +
                                                                             " is " + std::to_string(bound.low) +
                                                                             " to " + std::to_string(bound.high)));
            return false;
        }
        made.*bound.field = value;
    }
    // A character cannot start with more than it can carry. The flash grenade and the knife have
    // neither number, hence the test for the frag.
    if (given == &frag && made.count > made.carry) {
        errors.push_back(source.Where(checked.Find("count")->line, "the frag's count is at most its carry"));
        return false;
    }
    // Read checks this member after all levels to see which grenades were given.
    made.origin = source.Where(section.line, "");
    *given = made;
    return true;
}

namespace {

// Whether the box lies inside one of the level's rooms (given so far).
bool InsideAnyRoom(const ContentSources::Level& level, const ContentSources::Box& box)
{
    // The whole box must lie in one and the same room; one that reaches through a portal into the
    // next is in neither. Touching the room's walls is allowed on both ends, unlike for a point in
    // InAnyRoom.
    return std::any_of(level.rooms.begin(), level.rooms.end(), [&](const ContentSources::Room& room) {
        for (int axis = 0; axis < 3; ++axis)
            if (box.low[axis] < room.box.low[axis] || box.high[axis] > room.box.high[axis])
                return false;
        return true;
    });
}

} // namespace

// Shared by exits and checkpoints, which differ only in the list they go into and in the wording
// of the message. The level is read for its rooms; zones is the list inside it that the caller
// picked.
bool ContentSources::ReadZone(const SourceText& source, const SourceText::Section& section, const Level& level,
                              std::vector<Zone>& zones, std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"box", Type::Integers, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Zone zone;
    zone.name = section.name;
    zone.origin = source.Where(section.line, "");
    const std::int32_t boxLine = checked.Find("box")->line;
    // ParseBox must run first, as it fills the box that the second test reads.
    if (!ParseBox(checked.Integers("box"), zone.box) || !InsideAnyRoom(level, zone.box)) {
        errors.push_back(source.Where(boxLine, std::string(section.kind == "exit" ? "an exit" : "a checkpoint") +
                                                   " is a box x0 y0 z0 x1 y1 z1 inside a room given before it"));
        return false;
    }
    zones.push_back(zone);
    return true;
}

// Places a sound in the level. The sound is known by name alone at this point; CheckSounds writes
// its number after all sound files are read.
bool ContentSources::ReadAmbience(const SourceText& source, const SourceText::Section& section, Level& level,
                                  std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"sound", Type::Name, true, false}, {"at", Type::Integers, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Ambience ambience;
    ambience.name = section.name;
    ambience.origin = source.Where(section.line, "");
    const std::vector<std::int32_t> at = checked.Integers("at");
    if (at.size() != 3 || !InAnyRoom(level, at)) {
        errors.push_back(source.Where(checked.Find("at")->line, "an ambience plays at x y z in a room given before it"));
        return false;
    }
    std::copy(at.begin(), at.end(), ambience.at);
    const SourceText::Entry* sound = checked.Find("sound");
    ambience.sound = sound->value;
    // Its number waits until every sound source is read.
    m_soundRefs.push_back({sound->value, sound->line, &source});
    // The sound's name was also queued with its line, so an unknown name is reported where it was
    // written.
    level.ambiences.push_back(ambience);
    return true;
}

// Reads the level's one objective: enemies to kill, in order, and then an exit to reach. Enemies
// and the exit must stand before it in the source. Its texts are string references, filled in
// later.
bool ContentSources::ReadMission(const SourceText& source, const SourceText::Section& section, Level& level,
                                 std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"kill", Type::Names, false, false},
                                            {"reach", Type::Name, true, false},
                                            {"text", Type::StringRef, false, false},
                                            {"step_text", Type::StringRef, false, true}};
    // A name that is already set shows that an objective was read for this level.
    if (!level.mission.name.empty()) {
        errors.push_back(source.Where(section.line, "a level has one objective"));
        return false;
    }
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Mission mission;
    mission.name = section.name;
    mission.origin = source.Where(section.line, "");
    if (const SourceText::Entry* kill = checked.Find("kill"))
        for (const std::string& name : Split(kill->value)) {
            // The kills are kept by name in the order given, which is the order of the objective's
            // steps.
            const bool known = std::any_of(level.enemies.begin(), level.enemies.end(),
                                           [&](const Enemy& enemy) { return enemy.name == name; });
            if (!known) {
                errors.push_back(source.Where(kill->line, "no enemy \"" + name + "\" is given before it"));
                return false;
            }
            mission.kills.push_back(name);
        }
    // The exit is the last step and is required, so an objective without kills still has one step.
    const SourceText::Entry* reach = checked.Find("reach");
    const bool known = std::any_of(level.exits.begin(), level.exits.end(),
                                   [&](const Zone& exit) { return exit.name == reach->value; });
    if (!known) {
        errors.push_back(source.Where(reach->line, "no exit \"" + reach->value + "\" is given before it"));
        return false;
    }
    mission.reach = reach->value;
    // A text for each step, or one for all: each kill's step and the reach's
    // has its own line, in the steps' order.
    std::vector<const SourceText::Entry*> stepTexts;
    // Gathered by hand because the key may come several times and Find gives the first alone.
    for (const SourceText::Entry& entry : section.entries)
        if (entry.key == "step_text")
            stepTexts.push_back(&entry);
    if (!stepTexts.empty() && checked.Find("text") != nullptr) {
        errors.push_back(source.Where(checked.Find("text")->line,
                                      "an objective gives one text or a step_text for each step, not both"));
        return false;
    }
    // The HUD's objective box shows the mission's text: a mission without
    // one would leave it empty.
    if (stepTexts.empty() && checked.Find("text") == nullptr) {
        errors.push_back(source.Where(section.line, "an objective gives a text, or a step_text for each step"));
        return false;
    }
    // Kills of two enemies and the reach make three steps, so three step_text lines are needed.
    // With none at all, the single text serves the whole objective.
    if (!stepTexts.empty() && stepTexts.size() != mission.kills.size() + 1) {
        errors.push_back(source.Where(stepTexts.front()->line,
                                      "an objective of " + std::to_string(mission.kills.size() + 1) +
                                          " steps (each kill, then the reach) gives as many step_text lines, not " +
                                          std::to_string(stepTexts.size())));
        return false;
    }
    // The list gets its full size now, so that the references below have a place to write to.
    mission.stepTexts.assign(stepTexts.size(), 0);
    level.mission = mission;
    // Its ids wait until every string source is read.
    const std::size_t index = static_cast<std::size_t>(&level - levels.data());
    // The index is worked out from the level's address, which holds because the caller passes an
    // element of the list of levels. The references go by index, as the list may move when it
    // grows. RefString is given null when there is no text, and the id then stays 0.
    RefString(source, checked.Find("text"), 0, [this, index]() -> std::int32_t& { return levels[index].mission.text; });
    for (std::size_t step = 0; step < stepTexts.size(); ++step)
        RefString(source, stepTexts[step], 0,
                  [this, index, step]() -> std::int32_t& { return levels[index].mission.stepTexts[step]; });
    return true;
}

// Reads a place where players of one team appear. It goes into the caller's list and not into the
// level, because it belongs to the multiplayer map made from that level.
bool ContentSources::ReadSpawn(const SourceText& source, const SourceText::Section& section, const Level& level,
                               std::vector<Spawn>& spawns, std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"at", Type::Integers, true, false},
                                            {"facing", Type::Integer, false, false},
                                            {"team", Type::Integer, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Spawn spawn;
    spawn.name = section.name;
    spawn.origin = source.Where(section.line, "");
    const std::vector<std::int32_t> at = checked.Integers("at");
    if (at.size() != 3 || !InAnyRoom(level, at)) {
        errors.push_back(source.Where(checked.Find("at")->line, "a spawn point lies at x y z in a room given before it"));
        return false;
    }
    std::copy(at.begin(), at.end(), spawn.at);
    // Left out, it is 0; so a value outside the range was given and has a line.
    spawn.facing = checked.Integer("facing", 0);
    if (spawn.facing < 0 || spawn.facing > 359) {
        errors.push_back(source.Where(checked.Find("facing")->line, "a spawn point faces 0 to 359 degrees"));
        return false;
    }
    spawn.team = checked.Integer("team", 0);
    // Two teams, numbered from 0, unlike the teams of enemies, which begin at 1.
    if (spawn.team != 0 && spawn.team != 1) {
        errors.push_back(source.Where(checked.Find("team")->line, "a spawn point's team is 0 or 1"));
        return false;
    }
    spawns.push_back(spawn);
    return true;
}

// Makes a second level out of the last one for play between teams: the same rooms and pick-ups
// under its own name and description, with spawn points in place of the single player's start,
// enemies and objective.
bool ContentSources::AddMultiplayerLevel(const SourceText& source, const SourceText::Section& section,
                                         std::vector<Spawn> spawns, std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {{"name", Type::StringRef, true, false},
                                            {"description", Type::StringRef, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    // A reference into the list that is about to grow; it must not be used after the new level is
    // added at the end.
    const Level& played = levels.back();
    if (played.rooms.empty()) {
        errors.push_back(source.Where(section.line, "a multiplayer map is played in its level's rooms"));
        return false;
    }
    // The map becomes a level in its own right, so its name goes into the same set, in the form
    // that Admit uses for [level] sections.
    if (!m_levelNames.insert("level " + section.name).second) {
        errors.push_back(source.Where(section.line, "the level \"" + section.name + "\" is given twice"));
        return false;
    }
    // A team without a spawn point would have nowhere to appear.
    for (std::int32_t team = 0; team < 2; ++team)
        if (std::none_of(spawns.begin(), spawns.end(), [team](const Spawn& spawn) { return spawn.team == team; })) {
            errors.push_back(source.Where(section.line, "the multiplayer map \"" + section.name +
                                                            "\" has no spawn point of team " + std::to_string(team)));
            return false;
        }
    Level map;
    map.name = section.name;
    map.origin = source.Where(section.line, "");
    // Copied as the words stand now, before any string is resolved: the level's own string ids are
    // written to the level afterwards and not to this copy. The map's name and description get
    // references of their own below.
    map.world = played.world;
    map.world.words[kLevelWords.at("multiplayer")] = 1;
    // Only what both kinds of play need is taken over. The geometry was checked on the original
    // just before this call and is not checked again.
    map.rooms = played.rooms;
    map.portals = played.portals;
    map.ramps = played.ramps;
    map.surfaces = played.surfaces;
    map.pickups = played.pickups;
    map.multiplayer = true;
    map.spawns = std::move(spawns);
    const std::size_t index = levels.size();
    // Both are required keys, so the entries exist.
    for (const char* key : {"name", "description"}) {
        const SourceText::Entry* entry = checked.Find(key);
        const std::int32_t at = kLevelWords.at(key);
        m_stringRefs.push_back({entry->value, entry->line, &source,
                                [this, index, at]() -> std::int32_t& { return levels[index].world.words[at]; }});
    }
    // From here on the map is the last level in the list, which is why this runs only once the
    // level it came from is finished.
    levels.push_back(std::move(map));
    return true;
}

// Reads a room, a portal between two rooms, or the player's start. Portals and the start refer to
// rooms, which must have been given before them.
bool ContentSources::ReadLevelGeometry(const SourceText& source, const SourceText::Section& section, Level& level,
                                       std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    if (section.kind == "start") {
        const Checked checked(source, section,
                              {{"at", Type::Integers, true, false}, {"facing", Type::Integer, false, false}}, errors);
        if (!checked.Good())
            return false;
        const std::vector<std::int32_t> at = checked.Integers("at");
        const std::int32_t line = checked.Find("at")->line;
        // The name is fixed, which together with the check for repeated names allows one start a
        // level.
        if (section.name != "player" || at.size() != 3) {
            errors.push_back(source.Where(line, "a level's start is \"[start player]\" at x y z"));
            return false;
        }
        level.startFacing = checked.Integer("facing", 0);
        if (level.startFacing < 0 || level.startFacing > 359) {
            errors.push_back(source.Where(checked.Find("facing")->line, "the player's start faces 0 to 359 degrees"));
            return false;
        }
        // Size first, then place: the test reads three coordinates, which the check above has made
        // sure of.
        if (!InAnyRoom(level, at)) {
            errors.push_back(source.Where(line, "the player's start lies in no room given before it"));
            return false;
        }
        std::copy(at.begin(), at.end(), level.start);
        level.hasStart = true;
        return true;
    }
    // What is neither a start nor a room is a portal here, as the caller has dealt with the other
    // kinds.
    const bool room = section.kind == "room";
    std::vector<Rule> rules = {{"box", Type::Integers, true, false}};
    // A portal has the keys of a room and also names the two rooms it joins.
    if (!room)
        rules.push_back({"rooms", Type::Names, true, false});
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Box box;
    const std::int32_t boxLine = checked.Find("box")->line;
    const std::vector<std::int32_t> values = checked.Integers("box");
    if (!ParseBox(values, box)) {
        errors.push_back(source.Where(boxLine, "a box is x0 y0 z0 x1 y1 z1, each low end below its high end"));
        return false;
    }
    // Only rooms must lie on the grid; a portal may have any whole coordinates. The remainder test
    // works below 0 too: -150 leaves -50, which is not 0.
    for (const std::int32_t v : values)
        if (v < -kCoordinateLimit || v > kCoordinateLimit || (room && v % kGrid != 0)) {
            errors.push_back(source.Where(boxLine, room ? "a room's box lies on the grid of 100 units, within 1000000"
                                                        : "a portal's box lies within 1000000"));
            return false;
        }
    const std::string origin = source.Where(section.line, "");
    if (room) {
        // The game reads the parts of a room's name after a '_' as the rooms
        // it sees past its portals.
        if (section.name.find('_') != std::string::npos) {
            errors.push_back(source.Where(section.line, "a room's name holds no '_'"));
            return false;
        }
        // Rooms may share a face but no inside, so that a place belongs to one room at most.
        for (const Room& other : level.rooms)
            if (Overlap(box, other.box)) {
                errors.push_back(source.Where(boxLine, "the room \"" + section.name + "\" overlaps the room \"" +
                                                           other.name + "\""));
                return false;
            }
        level.rooms.push_back({section.name, box, origin});
        return true;
    }
    const SourceText::Entry* roomsEntry = checked.Find("rooms");
    const std::vector<std::string> names = Split(roomsEntry->value);
    Portal portal{section.name, {0, 0}, box, origin};
    // The test for two names comes first, since the second half reads both.
    if (names.size() != 2 || names[0] == names[1]) {
        errors.push_back(source.Where(roomsEntry->line, "a portal joins two rooms"));
        return false;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        const auto found = std::find_if(level.rooms.begin(), level.rooms.end(),
                                        [&](const Room& r) { return r.name == names[side]; });
        if (found == level.rooms.end()) {
            errors.push_back(source.Where(roomsEntry->line, "no room \"" + names[side] + "\" is given before the portal"));
            return false;
        }
        // Touching is enough, so a portal may be a thin box in the wall between the rooms.
        if (!Meet(box, found->box)) {
            errors.push_back(source.Where(boxLine, "the portal's box does not reach the room \"" + names[side] + "\""));
            return false;
        }
        // Kept as an index. Rooms are only ever added at the end of the list, so it stays right.
        portal.rooms[side] = static_cast<std::size_t>(found - level.rooms.begin());
    }
    level.portals.push_back(portal);
    return errors.size() == before;
}

// Checks what can be told only when the level is complete: that the parts it needs are there, and
// that the counts fit the number types of the files made from it. Each test ends with the first
// fault. A level without rooms is just a world record and passes as it is.
bool ContentSources::CheckLevelGeometry(const SourceText& source, const Level& level, std::int32_t line,
                                        std::vector<std::string>& errors)
{
    if (level.rooms.empty())
        return true;
    // The game's room map numbers rooms in a byte, 255 meaning none.
    if (level.rooms.size() > 254) {
        errors.push_back(source.Where(line, "a level holds at most 254 rooms"));
        return false;
    }
    if (!level.hasStart) {
        errors.push_back(source.Where(line, "the level \"" + level.name + "\" has rooms but no [start player]"));
        return false;
    }
    // The soldiers' surface is not in this list and may be left out.
    for (const char* surface : kSurfaceNames)
        if (std::none_of(level.surfaces.begin(), level.surfaces.end(),
                         [&](const Surface& s) { return s.name == surface; })) {
            errors.push_back(source.Where(line, "the level \"" + level.name + "\" has rooms but no [surface " +
                                                    surface + "]"));
            return false;
        }
    // Two navigation triangles a floor cell; the mesh numbers them in 16 bits.
    std::int64_t triangles = 0;
    // Counts in whole cells of the floor: a room of 1000 by 600 units has 10 by 6 cells and 120
    // triangles. The sum is kept in 64 bits because many large rooms could overflow 32 before the
    // limit is tested.
    for (const Room& room : level.rooms)
        triangles += 2 * static_cast<std::int64_t>(room.box.high[0] - room.box.low[0]) / kGrid *
                     ((room.box.high[2] - room.box.low[2]) / kGrid);
    // Ramps and landings have walkable tops of their own, on top of the floor counted for the
    // room.
    for (const Ramp& ramp : level.ramps) {
        triangles += 2 * static_cast<std::int64_t>(ramp.box.high[0] - ramp.box.low[0]) / kGrid *
                     ((ramp.box.high[2] - ramp.box.low[2]) / kGrid);
        // A drop's row has four a cell, its end cells three.
        if (ramp.drop != Rise::Level)
            triangles += 2 * static_cast<std::int64_t>(DropFloorOf(ramp).row.size()) + 2;
    }
    // 32767 is the largest number a signed 16-bit index can hold.
    if (triangles > 32767) {
        errors.push_back(source.Where(line, "the level's floors make more than 32767 navigation triangles"));
        return false;
    }
    // The span covers the gaps between rooms as well, so two small rooms far apart can exceed it.
    // It is tested before the room map is built below, whose size it bounds.
    if (SpanOf(level).Cells() > kMaxRoomMapCells) {
        errors.push_back(source.Where(line, "the level's rooms span more than " + std::to_string(kMaxRoomMapCells) +
                                                " cells of the grid"));
        return false;
    }
    // A cell names its column in a byte, 255 meaning none.
    if (LevelRoomMap(level).columns.size() > 254) {
        errors.push_back(source.Where(line, "the level's rooms stack in more than 254 ways"));
        return false;
    }
    // The floor beside a drop is shaped for it alone: no other ramp stands
    // there, nor another drop's floor. (The cells are few: the triangles'
    // count above bounds them.)
    using FloorCell = std::tuple<std::size_t, std::int32_t, std::int32_t, std::int32_t>;
    // The key holds the room and the height of the ramp's foot, so ramps above one another on
    // different levels do not clash.
    const auto cellOf = [](const Ramp& ramp, std::int32_t x, std::int32_t z) {
        return FloorCell{ramp.room, ramp.box.low[1], x, z};
    };
    // Whoever takes a cell first keeps it, as emplace does not replace. The first pass enters all
    // the ramps, so the second finds them whatever order they were given in.
    std::map<FloorCell, const Ramp*> taken;
    for (const Ramp& ramp : level.ramps)
        for (std::int32_t z = ramp.box.low[2]; z < ramp.box.high[2]; z += kGrid)
            for (std::int32_t x = ramp.box.low[0]; x < ramp.box.high[0]; x += kGrid)
                taken.emplace(cellOf(ramp, x, z), &ramp);
    for (const Ramp& ramp : level.ramps) {
        if (ramp.drop == Rise::Level)
            continue;
        const DropFloor beside = DropFloorOf(ramp);
        // The row along the drop and its two end cells are treated alike.
        std::vector<std::array<std::int32_t, 2>> cells = beside.row;
        cells.insert(cells.end(), std::begin(beside.ends), std::end(beside.ends));
        for (const auto& cell : cells) {
            // A cell found taken by the same ramp is no clash; only another owner is.
            const auto [at, added] = taken.emplace(cellOf(ramp, cell[0], cell[1]), &ramp);
            if (!added && at->second != &ramp) {
                errors.push_back(ramp.origin + "the floor below the drop of \"" + ramp.name + "\" meets the ramp \"" +
                                 at->second->name + "\"");
                return false;
            }
        }
    }
    return true;
}

// Reads a ramp or a level landing, and the side of a landing that can be jumped down from. Slopes
// and drops use the same four directions.
bool ContentSources::ReadRamp(const SourceText& source, const SourceText::Section& section, Level& level,
                              std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {
        {"box", Type::Integers, true, false}, {"rises", Type::Name, true, false}, {"drop", Type::Name, false, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    Ramp ramp;
    ramp.name = section.name;
    ramp.origin = source.Where(section.line, "");
    const std::int32_t boxLine = checked.Find("box")->line;
    const std::vector<std::int32_t> values = checked.Integers("box");
    if (!ParseBox(values, ramp.box)) {
        errors.push_back(source.Where(boxLine, "a box is x0 y0 z0 x1 y1 z1, each low end below its high end"));
        return false;
    }
    // The height, axis 1, may have any value; only x and z must fit the cells of the floor.
    for (int axis = 0; axis < 3; ++axis)
        for (const std::int32_t v : {ramp.box.low[axis], ramp.box.high[axis]})
            if (v < -kCoordinateLimit || v > kCoordinateLimit || (axis != 1 && v % kGrid != 0)) {
                errors.push_back(source.Where(boxLine, "a ramp's box lies on the grid of 100 units in x and z, "
                                                       "within 1000000"));
                return false;
            }
    // Used for both keys. For the rise, "level" makes a landing; for a drop it is refused below,
    // because it names no side.
    static const std::map<std::string, Rise> rises = {{"along_x", Rise::AlongX},
                                                      {"against_x", Rise::AgainstX},
                                                      {"along_z", Rise::AlongZ},
                                                      {"against_z", Rise::AgainstZ},
                                                      {"level", Rise::Level}};
    const SourceText::Entry* rise = checked.Find("rises");
    const auto found = rises.find(rise->value);
    if (found == rises.end()) {
        errors.push_back(source.Where(rise->line, "a ramp rises along_x, against_x, along_z or against_z, or is level"));
        return false;
    }
    ramp.rise = found->second;
    // Ends that touch the room's walls are inside. Since rooms do not overlap, no second room
    // could hold the same box.
    const auto inside = std::find_if(level.rooms.begin(), level.rooms.end(), [&](const Room& room) {
        for (int axis = 0; axis < 3; ++axis)
            if (ramp.box.low[axis] < room.box.low[axis] || ramp.box.high[axis] > room.box.high[axis])
                return false;
        return true;
    });
    if (inside == level.rooms.end()) {
        errors.push_back(source.Where(boxLine, "a ramp lies inside a room given before it"));
        return false;
    }
    // The iterator stays good because no room is added in this method; the index is what later
    // code keeps.
    ramp.room = static_cast<std::size_t>(inside - level.rooms.begin());
    if (const SourceText::Entry* drop = checked.Find("drop")) {
        const auto side = rises.find(drop->value);
        if (side == rises.end() || side->second == Rise::Level) {
            errors.push_back(source.Where(drop->line, "a drop is a side of the landing: along_x, against_x, "
                                                      "along_z or against_z"));
            return false;
        }
        // A fall shorter than the free fall of a jump would sink the player
        // below the floor before it stands on it again.
        const Box& room = inside->box;
        // Three conditions: the top must be flat, the foot must stand on the room's floor so that
        // there is ground to land on, and the height must be enough for a fall.
        if (ramp.rise != Rise::Level || ramp.box.low[1] != room.low[1] ||
            ramp.box.high[1] - ramp.box.low[1] < kMinDrop) {
            errors.push_back(source.Where(drop->line, "a drop is the side of a landing (rises = level) that stands "
                                                      "on its room's floor and rises " +
                                                          std::to_string(kMinDrop) + " units at least"));
            return false;
        }
        // Set before the next step, because DropFloorOf is given the ramp alone to work out which
        // side the floor is on.
        ramp.drop = side->second;
        for (const auto& cell : DropFloorOf(ramp).row)
            if (!CellInside(cell, room)) {
                errors.push_back(source.Where(drop->line, "the floor below a drop lies inside the landing's room"));
                return false;
            }
    }
    level.ramps.push_back(ramp);
    return true;
}

// Describes the picture made for one kind of surface: a pattern in two colours. Colours are whole
// numbers and are usually written in hexadecimal form, which ParseInteger keeps bit for bit.
bool ContentSources::ReadSurface(const SourceText& source, const SourceText::Section& section, Level& level,
                                 std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {
        {"pattern", Type::Name, true, false}, {"size", Type::Integer, true, false},
        {"cells", Type::Integer, true, false}, {"first", Type::Integer, true, false},
        {"second", Type::Integer, true, false}, {"seed", Type::Integer, false, false},
    };
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    // Three surfaces belong to the rooms; the soldiers' is allowed beside them and is compared on
    // its own.
    if (std::find(std::begin(kSurfaceNames), std::end(kSurfaceNames), section.name) == std::end(kSurfaceNames) &&
        section.name != kSoldierSurface) {
        errors.push_back(source.Where(section.line,
                                      "a level's surfaces are \"floor\", \"walls\", \"ceiling\" and \"soldier\""));
        return false;
    }
    static const std::map<std::string, contentkit::TexturePattern> patterns = {
        {"checker", contentkit::TexturePattern::Checker},
        {"brick", contentkit::TexturePattern::Brick},
        {"noise", contentkit::TexturePattern::Noise},
    };
    const SourceText::Entry* pattern = checked.Find("pattern");
    const auto found = patterns.find(pattern->value);
    if (found == patterns.end()) {
        errors.push_back(source.Where(pattern->line, "a surface's pattern is checker, brick or noise"));
        return false;
    }
    Surface surface;
    surface.name = section.name;
    surface.origin = source.Where(section.line, "");
    contentkit::TextureSpec& texture = surface.texture;
    texture.pattern = found->second;
    // A negative size would turn into a very large number here. It is caught below, where the
    // signed value is looked at again.
    texture.size = static_cast<std::uint32_t>(checked.Integer("size", 0));
    texture.cells = static_cast<std::uint32_t>(checked.Integer("cells", 0));
    texture.first = static_cast<std::uint32_t>(checked.Integer("first", 0));
    texture.second = static_cast<std::uint32_t>(checked.Integer("second", 0));
    texture.seed = static_cast<std::uint32_t>(checked.Integer("seed", 1));
    // The signed tests come before Valid, which sees only the unsigned values.
    if (checked.Integer("size", 0) < 0 || checked.Integer("cells", 0) < 0 || !texture.Valid()) {
        errors.push_back(source.Where(section.line, "a surface's picture is a power of two from 8 to 1024 pixels a "
                                                    "side, in 1 to size / 2 cells"));
        return false;
    }
    // Kept in the order of kSurfaceNames, the soldiers' last.
    level.surfaces.push_back(surface);
    // A name that is not in the list gets the position past its end, so the soldiers' surface
    // sorts behind the rooms' surfaces. With the order fixed, the order in the source does not
    // matter.
    std::sort(level.surfaces.begin(), level.surfaces.end(), [](const Surface& a, const Surface& b) {
        const auto rank = [](const std::string& name) {
            return std::find(std::begin(kSurfaceNames), std::end(kSurfaceNames), name) - std::begin(kSurfaceNames);
        };
        return rank(a.name) < rank(b.name);
    });
    return true;
}

// Reads the one effect that draws all level surfaces, and takes the shaders it names into the set
// of made files. The effect serves as a pattern: its single sampler is filled with each surface's
// picture.
bool ContentSources::ReadLevelSurfaceEffect(const std::string& root, std::vector<std::string>& errors)
{
    const fs::path path = fs::path(root) / "levels/surfaces.json";
    std::string text;
    if (!ReadFile(path, text)) {
        errors.push_back(path.string() + ":0: the source is missing");
        return false;
    }
    zanith::makedata::SDatabaseDescription description;
    zanith::makedata::DescriptionReader reader;
    if (!reader.read(path.string(), text, description)) {
        errors.push_back(reader.error());
        return false;
    }
    const auto& effects = description.effects.effects;
    // A parameter with images is what counts as a sampler here.
    const auto sampler = [](const zanith::bsdb::EffectDatabaseBuilder::Parameter& p) { return !p.images.empty(); };
    // The count of effects is tested first, so that the first one exists when its parameters are
    // looked at.
    if (effects.size() != 1 ||
        std::count_if(effects[0].parameters.begin(), effects[0].parameters.end(), sampler) != 1) {
        errors.push_back(path.string() + ":1: the level surfaces' description holds one effect with one sampler, "
                                         "which takes each surface's picture");
        return false;
    }
    levelSurface = effects[0];
    const std::string origin = path.string() + ":1: ";
    // Shader names are paths below the root and are used unchanged as the names of the made files.
    for (const std::string& shader : description.shaders) {
        std::string source;
        if (!ReadFile(fs::path(root) / shader, source)) {
            errors.push_back(origin + "the shader \"" + shader + "\" cannot be read");
            return false;
        }
        // emplace leaves a file that is already there alone. Sharing a shader with another effect
        // is fine as long as the bytes are the same.
        const auto [made, added] = effectFiles.emplace(shader, Made{source, origin});
        if (!added && made->second.bytes != source) {
            errors.push_back(origin + "\"" + shader + "\" is made otherwise by " + made->second.origin);
            return false;
        }
    }
    return true;
}

// Reads the automaton of the application's states. Names are numbered in a first pass, so that a
// transition may lead to a state further down; the second pass reads the states and parses their
// conditions.
bool ContentSources::ReadStates(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    statesOrigin = source.Where(1, "");
    static const std::vector<Rule> rules = {
        {"type", Type::Name, true, false},
        {"sub", Type::Integer, false, false},
        {"movies", Type::Integers, false, false},
        {"go", Type::Condition, false, true},
    };
    // A state's number is its place among the names in the source, and transitions refer to it by
    // that number.
    std::map<std::string, std::int32_t> indices;
    for (const SourceText::Section& section : source.Sections())
        if (section.kind == "state" && !indices.emplace(section.name, static_cast<std::int32_t>(indices.size())).second)
            errors.push_back(source.Where(section.line, "the state \"" + section.name + "\" is given twice"));
    // Keeps a reference to the static table of variables and is used again for each condition.
    ConditionParser parser(kStateVariables);
    for (const SourceText::Section& section : source.Sections()) {
        if (section.kind != "state") {
            errors.push_back(source.Where(section.line, "unknown kind \"" + section.kind + "\" of the states"));
            continue;
        }
        // Not left when the check fails: the transitions and the movies are still looked at, so
        // one run finds their faults too.
        const Checked checked(source, section, rules, errors);
        contentkit::StateSpec state;
        state.name = section.name;
        // -1 stands for no automaton inside the state.
        state.subAutomaton = checked.Integer("sub", -1);
        if (const SourceText::Entry* type = checked.Find("type")) {
            const auto known = kStateTypes.find(type->value);
            if (known == kStateTypes.end())
                errors.push_back(source.Where(type->line, "\"" + type->value + "\" is no state type"));
            else
                state.type = known->second;
        }
        const SourceText::Entry* movies = checked.Find("movies");
        // Type 3 is the main menu, the one kind of state with extra data: the numbers of three
        // movies, written one after the other.
        if (state.type == 3) {
            const std::vector<std::int32_t> ids = checked.Integers("movies");
            if (ids.size() != 3)
                errors.push_back(source.Where(movies ? movies->line : section.line,
                                              "a main menu names its three movies"));
            contentkit::RecordWriter extra;
            for (std::int32_t id : ids)
                extra.Word(id);
            state.extra = extra.Get();
        } else if (movies != nullptr && state.type != 0) {
            // The type is still 0 when it was missing or unknown. That has been reported, and a
            // second message about the movies would mislead.
            errors.push_back(source.Where(movies->line, "only a main menu names movies"));
        }
        for (const SourceText::Entry& entry : section.entries) {
            // Entries with a faulty shape were already reported by the check and cannot be cut at
            // " when ".
            if (entry.key != "go" || !HasType(entry.value, Type::Condition))
                continue;
            // The text is cut at the first " when ", which is six characters long: "menu when
            // done" gives the target "menu" and the condition "done".
            const std::size_t when = entry.value.find(" when ");
            const std::string target = entry.value.substr(0, when);
            std::int32_t index = -1;
            // The word "stop" leads to no state and keeps the index -1.
            if (target != "stop") {
                const auto found = indices.find(target);
                if (found == indices.end()) {
                    errors.push_back(source.Where(entry.line, "no state is named \"" + target + "\""));
                    continue;
                }
                index = found->second;
            }
            contentkit::cond::Expr words;
            std::string why;
            if (!parser.Parse(entry.value.substr(when + 6), words, why)) {
                errors.push_back(source.Where(entry.line, why));
                continue;
            }
            // The transitions keep the order of the source.
            state.transitions.push_back(contentkit::cond::to(words, index));
        }
        states.push_back(std::move(state));
    }
    if (states.empty())
        errors.push_back(source.Where(1, "the states name no state"));
    return errors.size() == before;
}

// Reads the chapters of the campaign and the multiplayer maps, two lists with the same kind of
// record. The records are all made first and the references into them taken afterwards, because a
// growing list would move its elements away from under those references.
bool ContentSources::ReadStory(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    storyOrigin = source.Where(1, "");
    static const std::vector<Rule> rules = {
        {"name", Type::StringRef, true, false},     {"loading_text", Type::StringRef, true, false},
        {"image", Type::Text, false, false},        {"briefing", Type::Integer, false, false},
        {"debriefing", Type::Integer, false, false}, {"levels", Type::Names, true, false},
    };
    std::set<std::string> names;
    // Only admitted sections have a record, so the second pass must walk exactly these to stay in
    // step with the lists.
    std::vector<const SourceText::Section*> admitted;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"chapter", "map"}, "the story", names, errors))
            continue;
        admitted.push_back(&section);
        const Checked checked(source, section, rules, errors);
        // The kind alone decides between the two lists; the rest is shared.
        std::vector<contentkit::ChapterSpec>& list = section.kind == "map" ? maps : campaign;
        contentkit::ChapterSpec chapter;
        // Field 2 is the briefing and field 5 the debriefing, -1 when there is none; the others
        // start at 0.
        chapter.fields = {{1, 0}, {2, checked.Integer("briefing", -1)}, {3, 0}, {4, 0},
                          {5, checked.Integer("debriefing", -1)}, {6, 0}};
        chapter.image = checked.Text("image");
        // Added even if a key was refused, which keeps the records and the admitted sections in
        // step.
        list.push_back(std::move(chapter));
    }
    // References into the lists once they no longer grow.
    std::size_t next[2] = {0, 0};
    for (const SourceText::Section* section : admitted) {
        const bool map = section->kind == "map";
        // The flag serves as an index: 0 counts the chapters used so far and 1 the maps. The next
        // record of the right list belongs to this section.
        contentkit::ChapterSpec& chapter = (map ? maps : campaign)[next[map]++];
        for (const SourceText::Entry& entry : section->entries) {
            // A malformed reference has been reported already and is not queued. The captured
            // record stays in place, since both lists have their final size.
            if (entry.key == "name" && IsStringRef(entry.value))
                m_stringRefs.push_back({entry.value, entry.line, &source, [&chapter]() -> std::int32_t& { return chapter.nameId; }});
            else if (entry.key == "loading_text" && IsStringRef(entry.value))
                m_stringRefs.push_back(
                    {entry.value, entry.line, &source, [&chapter]() -> std::int32_t& { return chapter.loadingTextId; }});
            else if (entry.key == "levels" && HasType(entry.value, Type::Names)) {
                const auto words = Split(entry.value);
                // A chapter may run through several levels, but a map is played in one.
                if (map && words.size() != 1)
                    errors.push_back(source.Where(entry.line, "a multiplayer map names one level"));
                // What is queued is the address of the chapter's list of worlds, which Read fills
                // with level numbers.
                for (const std::string& word : words)
                    m_levelRefs.push_back({word, entry.line, &source, &chapter.worlds});
            }
        }
    }
    return errors.size() == before;
}

// Reads pairs of numbers. A preset is known by its place in the list, so the order of the sections
// counts.
bool ContentSources::ReadPresets(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    presetsOrigin = source.Where(1, "");
    static const std::vector<Rule> rules = {{"values", Type::Integers, true, false}};
    std::set<std::string> names;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"preset"}, "the presets", names, errors))
            continue;
        const Checked checked(source, section, rules, errors);
        const std::vector<std::int32_t> values = checked.Integers("values");
        // The number of values is looked at only when they are well formed.
        if (checked.Good() && values.size() != 2)
            errors.push_back(source.Where(checked.Find("values")->line, "a preset holds two values"));
        // A pair is added in any case, with 0 for what is missing, so that the presets after a
        // faulty one keep their places.
        presets.emplace_back(values.size() > 0 ? values[0] : 0, values.size() > 1 ? values[1] : 0);
    }
    return errors.size() == before;
}

// Reads the performance profiles. Their options have numbered keys of three kinds, so the keys and
// rules are generated instead of written out.
bool ContentSources::ReadPerformance(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    profilesOrigin = source.Where(1, "");
    // The options by their numbers: value_1 to value_6, integer_1 to
    // integer_7, flag_1 to flag_41.
    static const std::vector<std::string> keys = [] {
        // These strings must live as long as the rules made from them, which point at their
        // characters; hence both are static and the keys come first.
        std::vector<std::string> made;
        const std::pair<const char*, int> kinds[] = {{"value_", 6}, {"integer_", 7}, {"flag_", 41}};
        for (const auto& [prefix, count] : kinds)
            for (int n = 1; n <= count; ++n)
                made.push_back(prefix + std::to_string(n));
        return made;
    }();
    static const std::vector<Rule> rules = [] {
        std::vector<Rule> made = {{"name", Type::Text, true, false}};
        // The first letter tells the kind: v for a fractional value, otherwise a whole number.
        // Together with the name this makes 55 rules.
        for (const std::string& key : keys)
            made.push_back({key.c_str(), key[0] == 'v' ? Type::Number : Type::Integer, false, false});
        return made;
    }();
    std::set<std::string> names;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"profile"}, "the performance profiles", names, errors))
            continue;
        const Checked checked(source, section, rules, errors);
        if (!checked.Good())
            continue;
        contentkit::ProfileRecord profile;
        profile.name = checked.Text("name");
        // Options that are left out keep the value of a fresh record.
        for (const SourceText::Entry& entry : section.entries) {
            if (entry.key == "name")
                continue;
            // The number behind the last '_' picks the slot, counted from 0: "flag_41" goes to
            // slot 40. The conversion cannot fail, since the check let only generated keys
            // through.
            const std::size_t cut = entry.key.rfind('_');
            const int n = std::stoi(entry.key.substr(cut + 1));
            if (entry.key[0] == 'v') {
                // A 16.16 fixed-point value.
                const double value = checked.Numbers(entry.key.c_str()).at(0);
                // 16.16 means 65536 to the unit: 1.5 is stored as 98304. Outside this range the
                // result would not fit 32 bits.
                if (value < -32768.0 || value >= 32768.0)
                    errors.push_back(source.Where(entry.line, "\"" + entry.key + "\" lies outside -32768 to 32767"));
                else
                    profile.values[n - 1] = static_cast<std::int32_t>(std::lround(value * 65536.0));
            } else if (entry.key[0] == 'i') {
                // What does not begin with v or i at this point is a flag.
                profile.integers[n - 1] = checked.Integer(entry.key.c_str(), 0);
            } else {
                const std::int32_t flag = checked.Integer(entry.key.c_str(), 0);
                // A flag is stored in a byte, so the value is tested before it is narrowed.
                if (flag != 0 && flag != 1)
                    errors.push_back(source.Where(entry.line, "\"" + entry.key + "\" is 0 or 1"));
                profile.flags[n - 1] = static_cast<std::uint8_t>(flag);
            }
        }
        profiles.push_back(profile);
    }
    if (profiles.empty())
        errors.push_back(source.Where(0, "the performance profiles hold no profile"));
    return errors.size() == before;
}

// Reads the ranks and veteran ranks. A section gives one title and any number of experience
// values, and each value makes a rank; the title's id is handed to all of them at the end of Read.
bool ContentSources::ReadRanks(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    ranksOrigin = source.Where(1, "");
    // A participant's record carries the rank in 7 bits and the veteran
    // rank in 4.
    constexpr std::size_t kMaxRanks = 127;
    // The highest number that fits 4 bits, as 127 is for 7.
    constexpr std::size_t kMaxVeterans = 15;
    static const std::vector<Rule> rules = {{"title", Type::StringRef, true, false}, {"xp", Type::Integers, true, false}};
    std::set<std::string> names;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"rank", "veteran"}, "the rank table", names, errors))
            continue;
        const Checked checked(source, section, rules, errors);
        if (!checked.Good())
            continue;
        const bool veteran = section.kind == "veteran";
        const SourceText::Entry* xp = checked.Find("xp");
        const std::vector<std::int32_t> values = checked.Integers("xp");
        // Where this section's ranks begin in their list.
        const std::size_t first = veteran ? veterans.size() : ranks.size();
        // The values are compared with the last rank in the whole list, so the experience must
        // rise across sections too. The veteran ranks have no such rule.
        for (const std::int32_t value : values) {
            if (value < 0)
                errors.push_back(source.Where(xp->line, "an experience is not below 0"));
            else if (!veteran && !ranks.empty() && value <= ranks.back().xp)
                errors.push_back(source.Where(xp->line, "the ranks' experience rises from rank to rank"));
            if (veteran)
                veterans.push_back({0, value});
            else
                ranks.push_back({0, value});
        }
        // The second test makes the message come once, from the section that crosses the limit:
        // with 120 ranks given and 10 more in this one it is reported, but the next section starts
        // at 130 and stays silent.
        if (!veteran && ranks.size() > kMaxRanks && first <= kMaxRanks)
            errors.push_back(source.Where(xp->line, "the rank table holds more than 127 ranks"));
        if (veteran && veterans.size() > kMaxVeterans && first <= kMaxVeterans)
            errors.push_back(source.Where(xp->line, "the rank table holds more than 15 veteran ranks"));
        // One reference for the section's title, given to its ranks once
        // the strings are resolved.
        const std::size_t span = m_rankTitles.size();
        // The id in this record is 0 until the string is resolved; end is one past the section's
        // last rank.
        m_rankTitles.push_back({veteran, first, veteran ? veterans.size() : ranks.size(), 0});
        const SourceText::Entry* title = checked.Find("title");
        // Refers to the record by its place, because the list of titles still grows.
        m_stringRefs.push_back(
            {title->value, title->line, &source, [this, span]() -> std::int32_t& { return m_rankTitles[span].id; }});
    }
    if (ranks.empty())
        errors.push_back(source.Where(0, "the rank table holds no rank"));
    return errors.size() == before;
}

// Gives an id its fallback at once and, when an entry is there, queues it for ResolveStrings,
// which calls target again and overwrites the fallback. The target therefore has to stay valid
// until then, and is built from an index or from an object that does not move.
void ContentSources::RefString(const SourceText& source, const SourceText::Entry* entry, std::int32_t fallback,
                               std::function<std::int32_t&()> target)
{
    target() = fallback;
    if (entry != nullptr)
        m_stringRefs.push_back({entry->value, entry->line, &source, std::move(target)});
}

// Reads the tables of the match modes, events, rewards, the shop and the lottery. Each kind of
// section appends to a table of its own, and an item is known by its place there. A section with
// faulty keys is skipped after its errors are noted.
bool ContentSources::ReadProgression(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    progressionOrigin = source.Where(1, "");
    // The texts of a shop item; the title where the table keeps one.
    const std::vector<Rule> shopRules = {{"name", Type::StringRef, true, false},
                                         {"description", Type::StringRef, true, false},
                                         {"subtitle", Type::StringRef, true, false},
                                         {"image", Type::Text, true, false},
                                         {"item", Type::Integer, true, false},
                                         {"tracking", Type::Integer, false, false}};
    // The shop's three rule lists build on one another: texts and item, then a title, then a
    // weapon's number.
    std::vector<Rule> titledRules = shopRules;
    titledRules.push_back({"title", Type::Text, true, false});
    std::vector<Rule> weaponRules = titledRules;
    weaponRules.push_back({"weapon", Type::Integer, true, false});
    // The kinds with fixed rules. Boosts, armour and weapon upgrades are not in here and take the
    // lists above.
    static const std::map<std::string, std::vector<Rule>> kRules = {
        {"mode",
         {{"title", Type::Text, true, false},
          {"name", Type::StringRef, true, false},
          {"description", Type::StringRef, true, false},
          {"objective", Type::StringRef, true, false},
          {"objective_other", Type::StringRef, true, false},
          {"listed", Type::Integer, true, false},
          {"defaults", Type::Integers, true, false},
          {"options", Type::Integers, false, true},
          {"start_sound", Type::Integer, false, false},
          {"start_sound_other", Type::Integer, false, false}}},
        {"event",
         {{"sound", Type::Integer, false, false},
          {"sound_on", Type::Integer, false, false},
          {"message", Type::StringRef, false, false},
          {"message_on", Type::StringRef, false, false}}},
        {"action",
         {{"title", Type::Text, true, false},
          {"text", Type::StringRef, false, false},
          {"hud", Type::Integer, false, false},
          {"xp", Type::Integer, true, false},
          {"credits", Type::Integer, true, false}}},
        {"error", {{"message", Type::StringRef, true, false}, {"keep_state", Type::Integer, true, false}}},
        {"armory_preset",
         {{"title", Type::Text, true, false},
          {"item", Type::Integer, true, false},
          {"tracking", Type::Integer, false, false}}},
        {"lottery",
         {{"name", Type::StringRef, false, false},
          {"description", Type::StringRef, false, false},
          {"image", Type::Text, false, false},
          {"listed", Type::Integer, false, false},
          {"key", Type::Text, false, false},
          {"kind", Type::Text, false, false},
          {"item", Type::Integer, true, false}}},
        {"lottery_prize",
         {{"killstreak", Type::Integer, false, false},
          {"items", Type::Integers, false, false},
          {"chances", Type::Integers, true, false},
          {"path", Type::Text, false, true},
          {"amount", Type::Integer, false, false},
          {"message", Type::StringRef, false, false}}},
    };
    std::set<std::string> names;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"mode", "event", "action", "error", "armory_preset", "boost", "armour",
                                         "weapon_upgrade", "lottery", "lottery_prize", "mp_weapon"},
                   "the progression tables", names, errors))
            continue;
        const std::string& kind = section.kind;
        // Has a reader of its own, since it checks more than keys and also fills a second list.
        if (kind == "mp_weapon") {
            ReadMultiplayerWeapon(source, section, errors);
            continue;
        }
        // A kind that is not found is one of the three shop kinds, and the chain below picks its
        // rules.
        const auto rules = kRules.find(kind);
        const Checked checked(source, section,
                              rules != kRules.end() ? rules->second
                              : kind == "boost"     ? shopRules
                              : kind == "armour"    ? titledRules
                                                    : weaponRules,
                              errors);
        if (!checked.Good())
            continue;
        if (kind == "mode") {
            contentkit::GameModeSource mode;
            mode.profileTitle = checked.Text("title");
            mode.isListed = checked.Integer("listed", 1);
            mode.ruleDefaults = checked.Integers("defaults");
            // The match settings take these rules and refuse others.
            const std::vector<std::int32_t>& rules = mode.ruleDefaults;
            // The size is tested first, as the rest reads by position. "10 100 8 1 0 0 1 0" fits:
            // a limit of 10, a score of 100, 8 players and five switches.
            const bool fits = rules.size() == 8 && rules[0] >= 1 && rules[0] <= 31 && rules[1] >= 1 &&
                              rules[1] <= 511 && rules[2] >= 2 && rules[2] <= 15 &&
                              std::all_of(rules.begin() + 3, rules.end(),
                                          [](std::int32_t v) { return v == 0 || v == 1; });
            if (!fits)
                errors.push_back(source.Where(checked.Find("defaults")->line,
                                              "a mode's defaults are a time limit of 1 to 31, a score limit of 1 to "
                                              "511, 2 to 15 players and five rules of 0 or 1"));
            // Walks the entries because the key is repeated and the order of the lines says which
            // rule each belongs to.
            for (const SourceText::Entry& entry : section.entries)
                if (entry.key == "options") {
                    // One line per rule, in rule order.
                    std::vector<std::int32_t> values;
                    for (const std::string& word : Split(entry.value)) {
                        std::int32_t value = 0;
                        ParseInteger(word, value);
                        values.push_back(value);
                    }
                    mode.ruleOptions.push_back(values);
                }
            mode.startSoundTeam0 = checked.Integer("start_sound", -1);
            mode.startSoundOther = checked.Integer("start_sound_other", -1);
            // The item's place is noted before it is added. The lambdas below carry this index and
            // look the item up again when the string is known, since the tables move while they
            // grow. All the tables in this method follow the same pattern.
            const std::size_t i = gameModes.size();
            gameModes.push_back(mode);
            RefString(source, checked.Find("name"), 0, [this, i]() -> std::int32_t& { return gameModes[i].name; });
            RefString(source, checked.Find("description"), 0,
                      [this, i]() -> std::int32_t& { return gameModes[i].description; });
            RefString(source, checked.Find("objective"), 0,
                      [this, i]() -> std::int32_t& { return gameModes[i].objectiveTextTeam0; });
            RefString(source, checked.Find("objective_other"), 0,
                      [this, i]() -> std::int32_t& { return gameModes[i].objectiveTextOther; });
        } else if (kind == "event") {
            contentkit::EventSource event;
            event.soundOff = checked.Integer("sound", -1);
            event.soundOn = checked.Integer("sound_on", -1);
            const std::size_t i = events.size();
            events.push_back(event);
            // -1 says that there is no message; a text that must be given uses 0 as its fallback
            // instead.
            RefString(source, checked.Find("message"), -1,
                      [this, i]() -> std::int32_t& { return events[i].messageOff; });
            RefString(source, checked.Find("message_on"), -1,
                      [this, i]() -> std::int32_t& { return events[i].messageOn; });
        } else if (kind == "action") {
            contentkit::ActionSource action;
            action.profileTitle = checked.Text("title");
            action.hudValue = checked.Integer("hud", 0);
            action.xp = checked.Integer("xp", 0);
            action.credits = checked.Integer("credits", 0);
            const std::size_t i = actions.size();
            actions.push_back(action);
            RefString(source, checked.Find("text"), -1, [this, i]() -> std::int32_t& { return actions[i].text; });
        } else if (kind == "armory_preset") {
            armoryPresets.push_back(
                {checked.Text("title"), checked.Integer("item", 0), checked.Integer("tracking", 0)});
        } else if (kind == "lottery") {
            contentkit::LotterySource lottery;
            lottery.image = checked.Text("image");
            lottery.listed = checked.Integer("listed", 1);
            lottery.key = checked.Text("key");
            lottery.kind = checked.Text("kind");
            // The fallback is not reached in practice, as the key is required and the section has
            // passed its check.
            lottery.storeId = checked.Integer("item", -1);
            const std::size_t i = lotteries.size();
            lotteries.push_back(lottery);
            RefString(source, checked.Find("name"), 0, [this, i]() -> std::int32_t& { return lotteries[i].name; });
            RefString(source, checked.Find("description"), 0,
                      [this, i]() -> std::int32_t& { return lotteries[i].description; });
        } else if (kind == "lottery_prize") {
            contentkit::LotteryPrizeSource prize;
            prize.killStreak = checked.Integer("killstreak", -1);
            // An absent key must not replace the list that a new prize starts with by an empty
            // one.
            if (checked.Find("items") != nullptr)
                prize.storeItems = checked.Integers("items");
            prize.chances = checked.Integers("chances");
            prize.amount = checked.Integer("amount", 0);
            // One line per profile path, its keys from the top object down.
            for (const SourceText::Entry& entry : section.entries)
                if (entry.key == "path") {
                    std::string keys;
                    ParseText(entry.value, keys);
                    // A path's keys are separated by blanks inside the quoted text, so a key
                    // cannot contain one.
                    prize.profilePaths.push_back(Split(keys));
                }
            const std::size_t i = lotteryPrizes.size();
            lotteryPrizes.push_back(prize);
            RefString(source, checked.Find("message"), -1,
                      [this, i]() -> std::int32_t& { return lotteryPrizes[i].message; });
        } else if (kind == "error") {
            const std::size_t i = errorCodes.size();
            // The message's id is the 0 that ResolveStrings replaces.
            errorCodes.push_back({0, checked.Integer("keep_state", 0)});
            RefString(source, checked.Find("message"), 0,
                      [this, i]() -> std::int32_t& { return errorCodes[i].message; });
        } else {
            // The three shop kinds share one record and this code; only the table differs.
            std::vector<contentkit::ShopItemSource>& table =
                kind == "boost" ? boosts : kind == "armour" ? armorUpgrades : weaponUpgrades;
            contentkit::ShopItemSource item;
            item.imagePath = checked.Text("image");
            item.profileTitle = checked.Text("title");
            item.storeItemId = checked.Integer("item", 0);
            item.trackingId = checked.Integer("tracking", 0);
            // Only the weapon upgrades have this key; for the others -1 means that no weapon is
            // tied to the item.
            item.weaponId = checked.Integer("weapon", -1);
            const std::size_t i = table.size();
            table.push_back(item);
            // A pointer to the table can be captured where a reference to the item could not: the
            // table is a member and stays in place, while its items move as it grows.
            std::vector<contentkit::ShopItemSource>* items = &table;
            RefString(source, checked.Find("name"), 0, [items, i]() -> std::int32_t& { return (*items)[i].name; });
            RefString(source, checked.Find("description"), 0,
                      [items, i]() -> std::int32_t& { return (*items)[i].description; });
            RefString(source, checked.Find("subtitle"), 0,
                      [items, i]() -> std::int32_t& { return (*items)[i].subtitle; });
        }
    }
    return errors.size() == before;
}

// Reads the challenges, their categories and unlock conditions, and the trophies. Categories and
// conditions are referred to by number, which is their place in the order of the source.
bool ContentSources::ReadAchievements(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    achievementsOrigin = source.Where(1, "");
    static const std::map<std::string, std::vector<Rule>> kRules = {
        {"condition", {{"text", Type::StringRef, true, false}}},
        {"challenge_category", {{"name", Type::StringRef, true, false}}},
        {"challenge",
         {{"category", Type::Integer, true, false},
          {"condition", Type::Integer, true, false},
          {"target", Type::Integer, true, false},
          {"title", Type::StringRef, true, false},
          {"xp", Type::Integer, true, false},
          {"credits", Type::Integer, true, false},
          {"image", Type::Integer, false, false}}},
        {"trophy",
         {{"id", Type::Integer, true, false},
          {"external", Type::Integer, true, false},
          {"name", Type::StringRef, true, false},
          {"description", Type::StringRef, false, false}}},
    };
    std::set<std::string> names;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"condition", "challenge_category", "challenge", "trophy"}, "the achievements",
                   names, errors))
            continue;
        const std::string& kind = section.kind;
        // The lookup cannot fail, since Admit lets through exactly the four kinds that have rules.
        const Checked checked(source, section, kRules.at(kind), errors);
        if (!checked.Good())
            continue;
        if (kind == "condition") {
            const std::size_t i = unlockConditions.size();
            // A condition is nothing but a text, so the table holds the bare string id, 0 until it
            // is resolved.
            unlockConditions.push_back(0);
            RefString(source, checked.Find("text"), 0, [this, i]() -> std::int32_t& { return unlockConditions[i]; });
        } else if (kind == "challenge_category") {
            const std::size_t i = challengeCategories.size();
            challengeCategories.push_back(0);
            RefString(source, checked.Find("name"), 0,
                      [this, i]() -> std::int32_t& { return challengeCategories[i]; });
        } else if (kind == "challenge") {
            contentkit::ChallengeSource level;
            level.category = checked.Integer("category", -1);
            level.condition = checked.Integer("condition", -1);
            level.targetValue = checked.Integer("target", 0);
            level.xp = checked.Integer("xp", 0);
            level.credits = checked.Integer("credits", 0);
            level.imageId = checked.Integer("image", 0);
            const std::size_t i = challenges.size();
            challenges.push_back(level);
            RefString(source, checked.Find("title"), 0, [this, i]() -> std::int32_t& { return challenges[i].title; });
        } else {
            contentkit::TrophySource trophy;
            trophy.id = checked.Integer("id", 0);
            trophy.externalId = checked.Integer("external", 0);
            const std::size_t i = trophies.size();
            trophies.push_back(trophy);
            RefString(source, checked.Find("name"), 0, [this, i]() -> std::int32_t& { return trophies[i].name; });
            // A trophy may do without a description, which -1 records; the name is required.
            RefString(source, checked.Find("description"), -1,
                      [this, i]() -> std::int32_t& { return trophies[i].description; });
        }
    }
    // The achievements' rules address trophies 0 to 48; the game refuses a
    // smaller table.
    if (!trophies.empty() && trophies.size() < static_cast<std::size_t>(AchievementsManager::kMinTrophies))
        errors.push_back(source.Where(1, "the achievements give " + std::to_string(trophies.size()) +
                                             " trophies, fewer than " +
                                             std::to_string(AchievementsManager::kMinTrophies)));
    return errors.size() == before;
}

// Takes the catalogue over as one piece of text, after the game's own code has confirmed that it
// can be used as a catalogue.
bool ContentSources::ReadStoreCatalogue(const fs::path& path, std::vector<std::string>& errors)
{
    // The store's default catalogue is its JSON text as the backend sends it.
    storeCatalogueOrigin = path.string() + ":1: ";
    // The form with an error code answers false instead of throwing when the path cannot be looked
    // at.
    std::error_code missing;
    if (!fs::is_regular_file(path, missing)) {
        errors.push_back(path.string() + ":0: the source is missing");
        return false;
    }
    if (!ReadFile(path, storeCatalogue)) {
        errors.push_back(path.string() + ":0: the source cannot be read");
        return false;
    }
    if (!LocalStoreMP::IsCatalogue(storeCatalogue)) {
        errors.push_back(storeCatalogueOrigin + "the store catalogue is a JSON object with an \"items\" array");
        return false;
    }
    return true;
}

// Reads one weapon of the multiplayer table and remembers which made object stands for it. The two
// lists it fills run in parallel and must grow together.
bool ContentSources::ReadMultiplayerWeapon(const SourceText& source, const SourceText::Section& section,
                                           std::vector<std::string>& errors)
{
    static const std::vector<Rule> rules = {
        {"title", Type::Text, true, false},          {"object", Type::Name, true, false},
        {"weapon", Type::Integer, true, false},      {"primary", Type::Integer, true, false},
        {"name", Type::StringRef, true, false},      {"description", Type::StringRef, true, false},
        {"category", Type::StringRef, true, false},  {"fire_rate", Type::StringRef, true, false},
        {"stats", Type::Integers, true, false},      {"kill_icon", Type::Integer, true, false},
        {"item", Type::Integer, true, false},        {"rank", Type::Integer, true, false},
        {"tracking", Type::Integer, false, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return false;
    // The rifle, or the pistol where a level gives it.
    const SourceText::Entry* object = checked.Find("object");
    // The pistol counts only when a level gave its settings, so the levels have to be read before
    // this.
    if (object->value != "rifle" && (object->value != "pistol" || pistol.origin.empty())) {
        errors.push_back(source.Where(object->line, "no weapon \"" + object->value + "\" is made (" +
                                                        (pistol.origin.empty() ? "rifle" : "rifle, pistol") + ")"));
        return false;
    }
    contentkit::WeaponSource weapon;
    weapon.weaponId = checked.Integer("weapon", 0);
    // The weapon table maps ids 0 to 24 and holds no more weapons.
    if (weapon.weaponId < 0 || weapon.weaponId > 24 || mpWeapons.size() >= 25) {
        errors.push_back(source.Where(checked.Find("weapon")->line,
                                      "a multiplayer weapon's id is 0 to 24, and there are at most 25 of them"));
        return false;
    }
    // accuracy, damage, handling, portability, rate of fire, range, stealth
    const std::vector<std::int32_t> stats = checked.Integers("stats");
    // Has to be certain before the values are spread over their slots below.
    if (stats.size() != 7) {
        errors.push_back(source.Where(checked.Find("stats")->line,
                                      "a multiplayer weapon's stats are seven numbers: accuracy, damage, handling, "
                                      "portability, rate of fire, range and stealth"));
        return false;
    }
    // Slot 2 is left out, because it holds a string id, the text for the rate of fire, set by the
    // last reference below. So the third number, handling, goes to slot 3.
    const std::size_t kStatSlots[7] = {0, 1, 3, 4, 5, 6, 7};
    for (std::size_t k = 0; k < 7; ++k)
        weapon.stats[kStatSlots[k]] = stats[k];
    weapon.profileTitle = checked.Text("title");
    weapon.isPrimary = checked.Integer("primary", 1);
    weapon.killFeedIcon = checked.Integer("kill_icon", 0);
    weapon.storeItemId = checked.Integer("item", 0);
    weapon.unlockRank = checked.Integer("rank", 1);
    weapon.trackingId = checked.Integer("tracking", 0);
    const std::size_t i = mpWeapons.size();
    mpWeapons.push_back(weapon);
    // Added together with the weapon, so that the same index finds the object's name.
    mpWeaponObjects.push_back(object->value);
    RefString(source, checked.Find("name"), 0, [this, i]() -> std::int32_t& { return mpWeapons[i].name; });
    RefString(source, checked.Find("description"), 0,
              [this, i]() -> std::int32_t& { return mpWeapons[i].description; });
    RefString(source, checked.Find("category"), 0, [this, i]() -> std::int32_t& { return mpWeapons[i].category; });
    // Shares the array with the numbers: this is the slot the loop above passed over.
    RefString(source, checked.Find("fire_rate"), 0,
              [this, i]() -> std::int32_t& { return mpWeapons[i].stats[2]; });
    return true;
}

// Reads the perks, killstreaks and kill-signature items that a player can choose from. As in the
// progression, each kind has its own table and its strings are filled in by index later.
bool ContentSources::ReadLoadouts(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    loadoutsOrigin = source.Where(1, "");
    // The kill-signature items share their title, store item and rank.
    const std::vector<Rule> itemRules = {{"title", Type::Text, true, false},
                                         {"item", Type::Integer, true, false},
                                         {"rank", Type::Integer, true, false},
                                         {"tracking", Type::Integer, false, false}};
    // The lists extend a common base: signature texts have a text, the others a name, and sounds
    // may also have a sound.
    std::vector<Rule> textRules = itemRules;
    textRules.push_back({"text", Type::StringRef, true, false});
    std::vector<Rule> namedRules = itemRules;
    namedRules.push_back({"name", Type::StringRef, true, false});
    std::vector<Rule> soundRules = namedRules;
    soundRules.push_back({"sound", Type::Integer, false, false});
    // Not static like the other rule tables, because parts of it are copies of the lists built
    // just above.
    const std::map<std::string, std::vector<Rule>> rules = {
        {"perk",
         {{"title", Type::Text, true, false},
          {"name", Type::StringRef, true, false},
          {"description", Type::StringRef, true, false},
          {"icon", Type::Integer, true, false},
          {"explosive", Type::Integer, false, false},
          {"perk_id", Type::Integer, true, false},
          {"sync_id", Type::Integer, true, false},
          {"category", Type::Integer, true, false},
          {"class", Type::Integer, true, false},
          {"quantity", Type::Integer, false, false},
          {"item", Type::Integer, true, false},
          {"rank", Type::Integer, true, false},
          {"values", Type::Integers, false, false},
          {"tracking", Type::Integer, false, false}}},
        {"perk_class", {{"name", Type::StringRef, true, false}, {"description", Type::StringRef, true, false}}},
        {"perk_category", {{"description", Type::StringRef, true, false}}},
        {"killstreak",
         {{"title", Type::Text, true, false},
          {"name", Type::StringRef, true, false},
          {"description", Type::StringRef, true, false},
          {"icon", Type::Integer, true, false},
          {"category", Type::Integer, true, false},
          {"explosive", Type::Integer, false, false},
          {"kills", Type::Integer, true, false},
          {"match_limit", Type::Integer, false, false},
          {"metatypes", Type::Integers, false, false},
          {"player_cooldown", Type::Integer, false, false},
          {"team_cooldown", Type::Integer, false, false},
          {"announcement", Type::StringRef, true, false},
          {"announcement_sound", Type::Integer, false, false},
          {"item", Type::Integer, true, false},
          {"value", Type::Integer, false, false}}},
        {"signature_text", textRules},
        {"signature_picture", namedRules},
        {"signature_background", namedRules},
        {"signature_sound", soundRules},
    };
    std::set<std::string> names;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section,
                   {"perk", "perk_class", "perk_category", "killstreak", "signature_text", "signature_picture",
                    "signature_background", "signature_sound"},
                   "the loadout tables", names, errors))
            continue;
        const std::string& kind = section.kind;
        // Every kind that Admit lets through has an entry, so the lookup does not throw.
        const Checked checked(source, section, rules.at(kind), errors);
        if (!checked.Good())
            continue;
        // A string reference resolved into the field the target names.
        const auto ref = [&](const char* key, auto target) { RefString(source, checked.Find(key), 0, target); };
        if (kind == "perk") {
            contentkit::PerkSource perk;
            perk.profileTitle = checked.Text("title");
            perk.iconNumber = checked.Integer("icon", 0);
            // Any number but 0 counts as yes.
            perk.isExplosive = checked.Integer("explosive", 0) != 0;
            perk.perkId = checked.Integer("perk_id", 0);
            perk.syncId = checked.Integer("sync_id", 0);
            perk.category = checked.Integer("category", 0);
            perk.perkClass = checked.Integer("class", 0);
            perk.quantity = checked.Integer("quantity", 0);
            perk.storeItemId = checked.Integer("item", 0);
            perk.unlockRank = checked.Integer("rank", 0);
            perk.values = checked.Integers("values");
            perk.trackingId = checked.Integer("tracking", 0);
            const std::size_t i = perks.size();
            perks.push_back(perk);
            ref("name", [this, i]() -> std::int32_t& { return perks[i].name; });
            ref("description", [this, i]() -> std::int32_t& { return perks[i].description; });
        } else if (kind == "perk_class") {
            // Nothing but its two texts belongs to a class, so an empty record is added and the
            // references fill it.
            const std::size_t i = perkClasses.size();
            perkClasses.emplace_back();
            ref("name", [this, i]() -> std::int32_t& { return perkClasses[i].name; });
            ref("description", [this, i]() -> std::int32_t& { return perkClasses[i].description; });
        } else if (kind == "perk_category") {
            const std::size_t i = perkCategories.size();
            perkCategories.push_back(0);
            ref("description", [this, i]() -> std::int32_t& { return perkCategories[i]; });
        } else if (kind == "killstreak") {
            contentkit::KillStreakSource streak;
            streak.profileTitle = checked.Text("title");
            streak.iconNumber = checked.Integer("icon", 0);
            streak.category = checked.Integer("category", 0);
            streak.isExplosive = checked.Integer("explosive", 0) != 0;
            streak.killsRequired = checked.Integer("kills", 0);
            // -1 marks a limit, a cooldown or a sound that was not given, since 0 would be a value
            // of its own.
            streak.matchLimit = checked.Integer("match_limit", -1);
            streak.metatypes = checked.Integers("metatypes");
            streak.playerCooldown = checked.Integer("player_cooldown", -1);
            streak.teamCooldown = checked.Integer("team_cooldown", -1);
            streak.announcementSound = checked.Integer("announcement_sound", -1);
            streak.storeItemId = checked.Integer("item", 0);
            streak.itemValue = checked.Integer("value", 0);
            // Reported but not skipped: the streak is still added, so the ones after it keep their
            // numbers.
            if (streak.category < 0 || streak.category > 2)
                errors.push_back(source.Where(checked.Find("category")->line,
                                              "a killstreak's category is its HUD button, 0 to 2"));
            const std::size_t i = killStreaks.size();
            killStreaks.push_back(streak);
            ref("name", [this, i]() -> std::int32_t& { return killStreaks[i].name; });
            ref("description", [this, i]() -> std::int32_t& { return killStreaks[i].description; });
            ref("announcement", [this, i]() -> std::int32_t& { return killStreaks[i].announcementText; });
        } else {
            // The four signature kinds share one record; which table it goes into is all that
            // tells them apart.
            std::vector<contentkit::KillSignatureSource>& table = kind == "signature_text"      ? signatureTexts
                                                                   : kind == "signature_picture" ? signaturePictures
                                                                   : kind == "signature_background"
                                                                       ? signatureBackgrounds
                                                                       : signatureSounds;
            contentkit::KillSignatureSource item;
            item.profileTitle = checked.Text("title");
            item.storeItemId = checked.Integer("item", 0);
            item.unlockRank = checked.Integer("rank", 0);
            item.trackingId = checked.Integer("tracking", 0);
            // Only the sounds may have this key; for the other three it comes out as -1.
            item.soundId = checked.Integer("sound", -1);
            const std::size_t i = table.size();
            table.push_back(item);
            std::vector<contentkit::KillSignatureSource>* items = &table;
            // A signature text is itself a string for display, while the others have a name for
            // the menu. Reading the wrong key would find nothing and leave the id at 0.
            if (kind == "signature_text")
                ref("text", [items, i]() -> std::int32_t& { return (*items)[i].text; });
            else
                ref("name", [items, i]() -> std::int32_t& { return (*items)[i].name; });
        }
    }
    // The tables refuse what a perk set or a kill-signature choice cannot
    // carry: said here, where the source can be mended.
    if (perks.size() > static_cast<std::size_t>(PerkMP::kMaxPerks))
        errors.push_back(source.Where(1, "more than 127 perks"));
    // Counted after all sections, so each limit is reported once for the whole source.
    if (signatureTexts.size() > 255 || signaturePictures.size() > 255 || signatureBackgrounds.size() > 64 ||
        signatureSounds.size() > 64)
        errors.push_back(source.Where(1, "more than 255 signature texts or pictures, or 64 backgrounds or sounds"));
    return errors.size() == before;
}

// Reads the program's entry for the desktop's menu and the picture of its icon, one section of
// each. It does without Admit, because the two flags already tell a second section from the first.
bool ContentSources::ReadDesktop(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    static const std::vector<Rule> entryRules = {
        {"name", Type::Text, true, false},
        {"comment", Type::Text, true, false},
        {"categories", Type::Text, true, false},
    };
    static const std::vector<Rule> iconRules = {
        {"size", Type::Integer, true, false},
        {"cells", Type::Integer, true, false},
        {"first", Type::Integer, true, false},
        {"second", Type::Integer, true, false},
    };
    bool sawEntry = false;
    bool sawIcon = false;
    for (const SourceText::Section& section : source.Sections()) {
        // A second entry fails this test and ends in the last branch, which reports it as
        // repeated.
        if (section.kind == "entry" && !sawEntry) {
            sawEntry = true;
            const Checked checked(source, section, entryRules, errors);
            desktop.name = checked.Text("name");
            desktop.comment = checked.Text("comment");
            desktop.categories = checked.Text("categories");
            // A line break can get in through the escape in a quoted text, and a desktop entry
            // keeps one value to a line.
            for (const std::string* text : {&desktop.name, &desktop.comment, &desktop.categories})
                if (text->find('\n') != std::string::npos)
                    errors.push_back(source.Where(section.line, "desktop entry texts hold one line"));
        } else if (section.kind == "icon" && !sawIcon) {
            sawIcon = true;
            const Checked checked(source, section, iconRules, errors);
            desktop.iconSize = static_cast<std::uint32_t>(checked.Integer("size", 0));
            desktop.iconCells = static_cast<std::uint32_t>(checked.Integer("cells", 0));
            desktop.iconFirst = static_cast<std::uint32_t>(checked.Integer("first", 0));
            desktop.iconSecond = static_cast<std::uint32_t>(checked.Integer("second", 0));
            // Looked at only for a good section; otherwise the fallback zeros would add a second
            // message for one fault.
            if (checked.Good() && (desktop.iconSize < 16 || desktop.iconSize > 512 || desktop.iconCells == 0 ||
                                   desktop.iconCells > desktop.iconSize))
                errors.push_back(source.Where(section.line, "an icon is 16 to 512 pixels a side in 1 to size cells"));
        } else {
            errors.push_back(source.Where(section.line, "unknown or repeated section \"" + section.kind + "\" of the desktop entry"));
        }
    }
    // Both are needed, and a section that was found but had faults still counts as present.
    if (!sawEntry || !sawIcon)
        errors.push_back(source.Where(1, "the desktop source holds one entry and one icon"));
    return errors.size() == before;
}

// Copies the English text of each label into its clip, so that the movie has a text of the right
// kind before the game sets its own language. Works on ids and so has to run after ResolveStrings.
void ContentSources::SetLabelTexts()
{
    const auto english = std::find_if(languages.begin(), languages.end(), [](const Language& l) { return l.name == "en"; });
    if (english == languages.end())
        return;
    for (HudSpec::Clip& clip : hud.clips) {
        // A label packs its place in one number: 0x20005 is entry 5 of pack 2.
        const auto pack = static_cast<std::size_t>(clip.label >> 16);
        const auto entry = static_cast<std::size_t>(clip.label & 0xFFFF);
        // A clip without a label has a negative one and keeps its text. Both places are held
        // against the sizes before they are used.
        if (clip.label >= 0 && pack < english->packs.size() && entry < english->packs[pack].entries.size())
            clip.text = english->packs[pack].entries[entry].second;
    }
}

// Fills in the string references that the readers queued, then gives the other languages their
// packs. All tables have their final size by now, so the targets can be called. An unknown name is
// reported and leaves its fallback in place.
bool ContentSources::ResolveStrings(std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    const auto english = std::find_if(languages.begin(), languages.end(), [](const Language& l) { return l.name == "en"; });
    for (const StringRef& ref : m_stringRefs) {
        // Each reference passed the check for its shape before it was queued, so there is a dot to
        // cut at.
        const std::size_t dot = ref.text.find('.');
        const std::string pack = ref.text.substr(0, dot);
        const std::string entry = ref.text.substr(dot + 1);
        std::int32_t id = -1;
        if (english != languages.end())
            for (std::size_t p = 0; p < english->packs.size() && id < 0; ++p)
                if (english->packs[p].name == pack)
                    for (std::size_t e = 0; e < english->packs[p].entries.size() && !entry.empty(); ++e)
                        if (english->packs[p].entries[e].first == entry) {
                            // The pack's number goes into the upper half and the entry's into the
                            // lower 16 bits, the form that ReadLanguage reads ids in. Finding one
                            // ends both loops. The empty names of filled gaps are kept out by the
                            // test of the entry.
                            id = static_cast<std::int32_t>(p << 16 | e);
                            break;
                        }
        if (id < 0)
            errors.push_back(ref.source->Where(ref.line, "no string \"" + ref.text + "\" in the English strings"));
        else
            ref.target() = id;
    }
    // Every other language holds the English packs and entries at the
    // English places, so that one string id names the same text in each;
    // its translations take the place of the English texts.
    for (std::size_t l = 0; english != languages.end() && l < languages.size(); ++l)
        if (languages[l].name != "en")
            languages[l].packs = english->packs;
    // Has to come after the copying above, which would overwrite the translated texts. A string
    // that no line translates keeps its English text.
    for (const Translation& translation : m_translations) {
        std::string* text = nullptr;
        if (english != languages.end() && translation.language < languages.size())
            for (contentkit::LanguagePack& pack : languages[translation.language].packs)
                if (pack.name == translation.pack)
                    for (auto& entry : pack.entries)
                        if (entry.first == translation.entry)
                            text = &entry.second;
        // The message speaks of the English strings because the packs searched are copies of
        // those.
        if (text == nullptr)
            errors.push_back(translation.source->Where(
                translation.line,
                "no string \"" + translation.pack + "." + translation.entry + "\" in the English strings"));
        else
            *text = translation.text;
    }
    return errors.size() == before;
}

// Builds the effect files from the game's descriptions, from the engine's where they are found,
// and adds the technique maps. Everything goes into one set of files by name, where two makers of
// one file must agree. Unlike the readers it stops at the first fault.
bool ContentSources::MakeEffects(const std::string& root, std::vector<std::string>& errors)
{
    std::vector<std::string> descriptions;
    std::error_code failed;
    // Only descriptions directly in the folder are taken. A missing folder leaves the list empty
    // and is no error.
    for (fs::directory_iterator it(fs::path(root) / "effects", failed), end; !failed && it != end; it.increment(failed))
        if (it->path().extension() == ".json")
            descriptions.push_back("effects/" + it->path().filename().string());
    // Sorted so that messages about clashing files name the same pair in each run.
    std::sort(descriptions.begin(), descriptions.end());
    // The movie player's effects are the engine's description, beside the
    // game's sources; the game's file system finds files through the index
    // only, so the HUD's movies draw once it holds them too.
    std::vector<std::pair<std::string, std::string>> made;
    // Each item is a root and a path below it, as the generator wants them; the engine's own
    // descriptions have another root than the game's.
    for (const std::string& description : descriptions)
        made.emplace_back(root, description);
    // The engine's descriptions are looked for in the folder above the root. They are optional,
    // and their absence is passed over.
    const fs::path engineRoot = fs::path(root).parent_path();
    if (fs::is_regular_file(engineRoot / "vantle_effects.json"))
        made.emplace_back(engineRoot.string(), "vantle_effects.json");
    // So do the engine's built-in materials, which the game's nodes ask for
    // by kind (the tracers' textured blend among them).
    if (fs::is_regular_file(engineRoot / "DefaultEffects.json"))
        made.emplace_back(engineRoot.string(), "DefaultEffects.json");
    // Each description alone, so that its files carry its name; two that
    // make one file (a shared shader) must make it alike.
    for (const auto& [base, description] : made) {
        // A new generator for each round, so that files() holds the result of this description
        // alone.
        zanith::makedata::DataGenerator generator;
        if (!generator.make(base, {description})) {
            // "file:line: what" of the description, or the shader it names.
            errors.push_back(generator.error());
            return false;
        }
        const std::string origin = (fs::path(base) / description).string() + ":1: ";
        for (const auto& [name, bytes] : generator.files()) {
            // The engine's data holds the shader header and pak index; the
            // game's file system opens neither.
            if (name == "glsl.config" || name == "GLSL/file.map")
                continue;
            const auto [made, added] = effectFiles.emplace(name, Made{bytes, origin});
            // The same file made twice with the same bytes is welcome; a difference would make the
            // outcome depend on the order.
            if (!added && made->second.bytes != bytes) {
                const std::string& other = made->second.origin;
                // An origin ends in a colon and a blank, made to stand before a message. The last
                // two characters are cut because here it ends the sentence.
                errors.push_back(origin + "\"" + name + "\" is made otherwise by " + other.substr(0, other.size() - 2));
                return false;
            }
        }
    }
    // The technique maps the level's renderer switches between, checked as
    // the engine reads them.
    const fs::path maps = fs::path(root) / "effects" / "TechniqueMaps.xml";
    if (fs::is_regular_file(maps)) {
        std::string text;
        // The memory file below takes its size as a signed 32-bit number, so a longer text is
        // treated as unreadable.
        if (!ReadFile(maps, text) || text.size() > 0x7FFFFFFF) {
            errors.push_back(maps.string() + ":0: the source cannot be read");
            return false;
        }
        // Reads from the memory of text, which must therefore stay as it is until the loading is
        // done.
        const zanith::io::IReadFilePtr file(new zanith::io::CMemoryReadFile(
            text.data(), static_cast<std::int32_t>(text.size()), "TechniqueMaps.xml", false));
        // The loaded maps are thrown away: it matters only that the engine accepts them. What is
        // kept is the text.
        std::unique_ptr<zanith::video::STechniqueMaps> compiled;
        if (!zanith::video::CTechniqueMapsLoader::load(file, compiled)) {
            errors.push_back(maps.string() + ":1: the engine cannot read these technique maps (its lines above say why)");
            return false;
        }
        effectFiles.emplace("TechniqueMaps.xml", Made{text, maps.string() + ":1: "});
    }
    return true;
}

namespace {

// The wave names a layer may use. The refusal in ReadSounds lists them in words and has to follow
// any change.
const std::map<std::string, SoundSynth::Wave> kWaves = {
    {"sine", SoundSynth::Wave::Sine},         {"square", SoundSynth::Wave::Square},
    {"saw", SoundSynth::Wave::Saw},           {"triangle", SoundSynth::Wave::Triangle},
    {"noise", SoundSynth::Wave::Noise},
};
// Kept as words because the sound pack stores the type as text.
const std::set<std::string> kEventTypes = {"random", "playlist", "pl_random"};
// The reverb's fifteen values by their names in the sources, in the order the
// bank stores them.
const char* const kReverbKeys[15] = {
    "density", "diffusion", "gain_hf", "hf_reference", "decay_time", "decay_hf_ratio", "decay_hf_limit",
    "air_absorption_gain_hf", "gain", "reflections_gain", "reflections_delay", "late_reverb_gain",
    "late_reverb_delay", "dry_level", "wet_level",
};
// The longest sound and the rates a sound may take.
constexpr std::int32_t kLongestSoundMs = 60000;
constexpr std::int32_t kLowestRate = 8000;
// Both rates are also written out in the message of ReadSounds.
constexpr std::int32_t kHighestRate = 48000;
// The highest number a sound or an event may take: the sound manager's ids
// go on from the sounds to the events, and the game's own numbers stay below
// this.
constexpr std::int32_t kHighestSoundId = 16383;
// The world record's field of the level's music.
constexpr std::int32_t kLevelMusicWord = 51;

// "yes" or "no"; false for anything else.
bool ParseSwitch(const Checked& checked, const char* key, bool fallback, bool& value)
{
    // The result tells whether the word was right, and value carries the setting. An absent key is
    // right and gives the fallback; after a wrong word value is the fallback too.
    const SourceText::Entry* entry = checked.Find(key);
    value = fallback;
    if (!entry)
        return true;
    if (entry->value != "yes" && entry->value != "no")
        return false;
    value = entry->value == "yes";
    return true;
}

} // namespace

// Reads one of possibly several sound sources: groups, banks, sounds with their layers, events,
// reverb presets and the music of levels. Names and numbers run on from source to source, so the
// order of the files counts. Layers belong to the sound before them, by position alone.
bool ContentSources::ReadSounds(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    static const std::vector<Rule> groupRules = {{"parent", Type::Name, false, false}};
    static const std::vector<Rule> bankRules = {
        {"parent", Type::Name, false, false},
        {"max_playbacks", Type::Integer, true, false},
    };
    static const std::vector<Rule> soundRules = {
        {"group", Type::Name, true, false},      {"bank", Type::Name, false, false},
        {"length", Type::Integer, true, false},  {"rate", Type::Integer, false, false},
        {"loop", Type::Name, false, false},      {"positioned", Type::Name, false, false},
        {"priority", Type::Integer, false, false}, {"kind", Type::Integer, false, false},
        {"max_distance", Type::Integer, false, false}, {"reverb", Type::Name, false, false},
        {"music", Type::Name, false, false},     {"id", Type::Integer, false, false},
    };
    static const std::vector<Rule> layerRules = {
        {"wave", Type::Name, true, false},       {"pitch", Type::Numbers, false, false},
        {"level", Type::Number, false, false},   {"start", Type::Integer, false, false},
        {"length", Type::Integer, false, false}, {"envelope", Type::Numbers, false, false},
        {"lowpass", Type::Number, false, false}, {"highpass", Type::Number, false, false},
    };
    static const std::vector<Rule> eventRules = {
        {"type", Type::Name, true, false},       {"sounds", Type::Names, false, false},
        {"delay", Type::Integers, false, false}, {"cooldown", Type::Integer, false, false},
        {"chance", Type::Integer, false, false}, {"id", Type::Integer, false, false},
    };
    static const std::vector<Rule> levelRules = {{"music", Type::Name, true, false}};
    std::vector<Rule> reverbRules;
    // The rules follow the list of names, so each of the fifteen values is required under the name
    // that also fixes its slot.
    for (const char* key : kReverbKeys)
        reverbRules.push_back({key, Type::Number, true, false});

    // The first source stands for all of them in messages that concern the sounds as a whole.
    if (soundsOrigin.empty())
        soundsOrigin = source.Where(1, "");
    const auto refuse = [&](std::int32_t line, const std::string& what) { errors.push_back(source.Where(line, what)); };
    // Whether a layer read now has a sound to belong to. It starts false in each source, so layers
    // cannot continue a sound from the file before.
    bool inSound = false;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"group", "bank", "sound", "layer", "event", "reverb", "level"}, "the sounds",
                   m_soundNames, errors)) {
            // A refused layer leaves the sound open for the next one. Any other refused section
            // closes it; otherwise the layers below a refused sound would be added to the sound
            // before.
            inSound = inSound && section.kind == "layer";
            continue;
        }
        if (section.kind == "group") {
            const Checked checked(source, section, groupRules, errors);
            const SourceText::Entry* parent = checked.Find("parent");
            // Looked up in the names collected over all sources so far, so a parent from an
            // earlier file is found.
            if (parent && !m_soundNames.count("group " + parent->value))
                refuse(parent->line, "no group \"" + parent->value + "\" is given before it");
            soundPack.groups.push_back({section.name, parent ? parent->value : ""});
        } else if (section.kind == "bank") {
            const Checked checked(source, section, bankRules, errors);
            const SourceText::Entry* parent = checked.Find("parent");
            if (parent && !m_soundNames.count("bank " + parent->value))
                refuse(parent->line, "no bank \"" + parent->value + "\" is given before it");
            const std::int32_t most = checked.Integer("max_playbacks", 16);
            // The range is tested only for a good section, as otherwise the fallback would be
            // judged.
            if (checked.Good() && (most < 1 || most > 256))
                refuse(section.line, "a bank plays 1 to 256 sounds at once");
            soundPack.banks.push_back({section.name, parent ? parent->value : "", most});
        } else if (section.kind == "sound") {
            inSound = true;
            const Checked checked(source, section, soundRules, errors);
            // Events are numbered from the last sound on. A sound that came later would take a
            // number that is already an event's, and this holds across files too.
            if (!soundEvents.empty())
                refuse(section.line, "the sounds are given before the events, whose numbers follow theirs");
            Sound sound;
            sound.origin = source.Where(section.line, "");
            // The line and the source are kept because CheckSounds may have to complain about this
            // sound long after the loop is over.
            sound.line = section.line;
            sound.source = &source;
            sound.synth.name = section.name;
            sound.synth.lengthMs = checked.Integer("length", 0);
            sound.synth.rate = static_cast<std::uint32_t>(checked.Integer("rate", 22050));
            sound.record.label = section.name;
            // Numbered in order: the number after the sound's before it, or
            // the one its id gives, above that sound's.
            const std::int32_t next = sounds.empty() ? 0 : sounds.back().id + 1;
            // Without an id the numbers count up: after ids 0, 1 and a given 10 the next is 11.
            // They can leave gaps but not go back, so the list stays sorted by number.
            sound.id = checked.Integer("id", next);
            if (checked.Good() && (sound.id < next || sound.id > kHighestSoundId))
                refuse(section.line, "a sound's id is " + std::to_string(next) + " to " +
                                         std::to_string(kHighestSoundId) + ", above the sound's before it");
            // The name is set aside for the gaps between the numbers and may not be used for a
            // real sound.
            if (section.name == ContentSources::kUnheldSound)
                refuse(section.line, "the sound name \"" + section.name + "\" holds the numbers no sound takes");
            const SourceText::Entry* group = checked.Find("group");
            sound.record.group = group ? group->value : "";
            const SourceText::Entry* bank = checked.Find("bank");
            sound.record.bank = bank ? bank->value : "";
            sound.record.priority = checked.Integer("priority", 0);
            sound.record.kind = checked.Integer("kind", 0);
            sound.record.maxDistance = checked.Integer("max_distance", 0);
            bool positioned = true;
            bool music = false;
            // The first wrong word ends the chain, and the settings after it keep the values they
            // had; one message covers all four.
            if (!ParseSwitch(checked, "loop", false, sound.synth.loop) ||
                !ParseSwitch(checked, "positioned", true, positioned) ||
                !ParseSwitch(checked, "reverb", false, sound.record.sendToReverb) ||
                !ParseSwitch(checked, "music", false, music))
                refuse(section.line, "loop, positioned, reverb and music are \"yes\" or \"no\"");
            // A level's music plays on by its own playlist: native music.
            if (music && !sound.synth.loop)
                refuse(section.line, "music is a loop");
            // Music and other sounds are stored in different ways, and both fields follow from the
            // one switch.
            sound.record.format = music ? "vud" : "pcm";
            sound.record.decoded = !music;
            sound.record.loop = sound.synth.loop;
            // The record says the opposite of the source: flat means not placed in the world, and
            // a sound is placed unless its source says no.
            sound.record.flat = !positioned;
            // The ranges are judged only when each key was well formed; the sound itself is added
            // either way, so that its layers have a place and its name can be found.
            if (checked.Good()) {
                if (sound.synth.lengthMs < 1 || sound.synth.lengthMs > kLongestSoundMs)
                    refuse(section.line, "a sound lasts 1 to 60000 ms");
                if (sound.synth.rate < static_cast<std::uint32_t>(kLowestRate) ||
                    sound.synth.rate > static_cast<std::uint32_t>(kHighestRate))
                    refuse(section.line, "a sound's rate is 8000 to 48000 Hz");
                if (group && !m_soundNames.count("group " + group->value))
                    refuse(group->line, "no group \"" + group->value + "\" is given before it");
                if (bank && !m_soundNames.count("bank " + bank->value))
                    refuse(bank->line, "no bank \"" + bank->value + "\" is given before it");
                if (sound.record.maxDistance < 0 || sound.record.maxDistance > 65535)
                    refuse(section.line, "a sound's max_distance is 0 to 65535");
            }
            sounds.push_back(std::move(sound));
        } else if (section.kind == "layer") {
            const Checked checked(source, section, layerRules, errors);
            // Tested after the keys, so a stray layer has both its faults reported. Past this
            // point the list of sounds cannot be empty.
            if (!inSound) {
                refuse(section.line, "a layer follows the [sound] it belongs to");
                continue;
            }
            SoundSynth::Layer layer;
            const SourceText::Entry* wave = checked.Find("wave");
            // A missing wave was reported by the check and an unknown one is reported below; in
            // both cases the layer keeps its initial wave.
            const auto found = wave ? kWaves.find(wave->value) : kWaves.end();
            if (wave && found == kWaves.end())
                refuse(wave->line, "\"" + wave->value + "\" is no wave (sine, square, saw, triangle, noise)");
            else if (found != kWaves.end())
                layer.wave = found->second;
            const std::vector<double> pitch = checked.Numbers("pitch");
            // One frequency is a steady tone, as front and back are the same element; two make the
            // layer go from the first to the second. Any other count is refused further down.
            if (pitch.size() == 1 || pitch.size() == 2) {
                layer.fromHz = static_cast<float>(pitch.front());
                layer.toHz = static_cast<float>(pitch.back());
            }
            const std::vector<double> envelope = checked.Numbers("envelope");
            // The order is attack, decay, sustain, release: three times in ms with a level between
            // them.
            if (envelope.size() == 4) {
                layer.attackMs = static_cast<float>(envelope[0]);
                layer.decayMs = static_cast<float>(envelope[1]);
                layer.sustain = static_cast<float>(envelope[2]);
                layer.releaseMs = static_cast<float>(envelope[3]);
            }
            const std::vector<double> level = checked.Numbers("level");
            // Full level unless the source says otherwise.
            layer.level = level.empty() ? 1.0f : static_cast<float>(level.front());
            layer.startMs = checked.Integer("start", 0);
            layer.lengthMs = checked.Integer("length", 0);
            const std::vector<double> lowpass = checked.Numbers("lowpass");
            const std::vector<double> highpass = checked.Numbers("highpass");
            // 0 stands for a filter that was not given.
            layer.lowpassHz = lowpass.empty() ? 0.0f : static_cast<float>(lowpass.front());
            layer.highpassHz = highpass.empty() ? 0.0f : static_cast<float>(highpass.front());
            if (checked.Good()) {
                // Half the sample rate is the highest frequency the samples can carry: 11025 Hz at
                // the default rate of 22050. Pitches and filters must stay below it. The rate is
                // the sound's own, the last one in the list.
                const float nyquist = static_cast<float>(sounds.back().synth.rate) / 2.0f;
                // A layer without a pitch is not judged by its frequencies, since it keeps those
                // of a fresh layer.
                if (checked.Find("pitch") && (pitch.size() > 2 || layer.fromHz <= 0.0f || layer.toHz <= 0.0f ||
                                              layer.fromHz >= nyquist || layer.toHz >= nyquist))
                    refuse(checked.Find("pitch")->line, "a pitch is one or two frequencies above 0 and below half the rate");
                if (checked.Find("envelope") &&
                    (envelope.size() != 4 || layer.attackMs < 0.0f || layer.decayMs < 0.0f || layer.releaseMs < 0.0f ||
                     layer.sustain < 0.0f || layer.sustain > 1.0f))
                    refuse(checked.Find("envelope")->line,
                           "an envelope is attack, decay and release (ms, not below 0) and a sustain level of 0 to 1");
                if (layer.level < 0.0f || layer.level > 1.0f)
                    refuse(section.line, "a layer's level is 0 to 1");
                // A length left out is 0 and passes when the start lies inside the sound.
                if (layer.startMs < 0 || layer.lengthMs < 0 ||
                    layer.startMs + layer.lengthMs > sounds.back().synth.lengthMs)
                    refuse(section.line, "a layer lies inside its sound's length");
                if (layer.lowpassHz < 0.0f || layer.highpassHz < 0.0f || layer.lowpassHz >= nyquist ||
                    layer.highpassHz >= nyquist)
                    refuse(section.line, "a filter's frequency lies between 0 and half the rate");
            }
            // Added even after a complaint, so that the sound is not also reported as having no
            // layer.
            sounds.back().synth.layers.push_back(layer);
        } else if (section.kind == "event") {
            inSound = false;
            const Checked checked(source, section, eventRules, errors);
            SoundEvent numbered;
            // Numbered in order after the sounds, or at the number its id
            // gives, above the event's before it.
            const std::int32_t next = !soundEvents.empty() ? soundEvents.back().id + 1
                                      : sounds.empty()     ? 0
                                                           : sounds.back().id + 1;
            // The first event follows the last sound, and later events follow one another. With
            // sounds up to 11 and no id given, the events begin at 12. Sounds and events thus
            // share one row of numbers without overlap.
            numbered.id = checked.Integer("id", next);
            if (checked.Good() && (numbered.id < next || numbered.id > kHighestSoundId))
                refuse(section.line, "an event's id is " + std::to_string(next) + " to " +
                                         std::to_string(kHighestSoundId) + ", above the sound's or event's before it");
            contentkit::SoundPackSpec::Event& event = numbered.record;
            event.label = section.name;
            const SourceText::Entry* type = checked.Find("type");
            if (type && !kEventTypes.count(type->value))
                refuse(type->line, "\"" + type->value + "\" is no event type (random, playlist, pl_random)");
            event.type = type ? type->value : "random";
            // The members are kept by name, and each name is queued as well, so that CheckSounds
            // can find out whether there is such a sound in any source.
            if (const SourceText::Entry* members = checked.Find("sounds"))
                for (const std::string& name : Split(members->value)) {
                    event.sounds.push_back(name);
                    m_soundRefs.push_back({name, members->line, &source});
                }
            const std::vector<std::int32_t> delay = checked.Integers("delay");
            // With one value front and back are the same and the comparison holds; with two the
            // second may not be the smaller.
            if (delay.size() > 2 || (!delay.empty() && (delay.front() < 0 || delay.back() < delay.front())))
                refuse(section.line, "a delay is one time or two ascending times (ms)");
            // Written as text: "0" when none is given, "250" for one time and "100-300" for a
            // range.
            event.delay = delay.empty() ? "0"
                                        : std::to_string(delay.front()) +
                                              (delay.size() == 2 ? "-" + std::to_string(delay.back()) : "");
            event.cooldownMs = checked.Integer("cooldown", 0);
            event.chance = checked.Integer("chance", 100);
            if (event.cooldownMs < 0 || event.chance < 0 || event.chance > 100)
                refuse(section.line, "an event's cooldown is not below 0 and its chance is 0 to 100");
            soundEvents.push_back(std::move(numbered));
        } else if (section.kind == "reverb") {
            inSound = false;
            const Checked checked(source, section, reverbRules, errors);
            contentkit::FxbProgram program;
            program.name = section.name;
            // The place in the list of names is the place in the program, which is why that list
            // must keep its order.
            for (std::size_t i = 0; i < 15; ++i) {
                const std::vector<double> value = checked.Numbers(kReverbKeys[i]);
                program.values[i] = value.empty() ? 0.0f : static_cast<float>(value.front());
                if (checked.Good() && (program.values[i] < 0.0f || program.values[i] > 1.0f))
                    refuse(checked.Find(kReverbKeys[i])->line, "a reverb's values are 0 to 1");
            }
            reverbPresets.push_back(program);
        } else {
            inSound = false;
            const Checked checked(source, section, levelRules, errors);
            // The levels have been read by now, so an unknown name can be refused at once.
            const auto level = std::find_if(levels.begin(), levels.end(),
                                            [&](const Level& l) { return l.name == section.name; });
            if (level == levels.end()) {
                refuse(section.line, "no level is named \"" + section.name + "\"");
            } else if (level->world.words[kLevelMusicWord] != -1) {
                refuse(section.line, "the level \"" + section.name + "\" names its music in its own source");
            } else if (const SourceText::Entry* music = checked.Find("music")) {
                // Queued twice for two purposes: once to check that the sound exists, and once to
                // write its number into the level.
                m_soundRefs.push_back({music->value, music->line, &source});
                m_levelMusic.push_back({static_cast<std::size_t>(level - levels.begin()), music->value});
            }
        }
    }
    return errors.size() == before;
}

// The number that divides sounds from events: that of the first event, or the one the first event
// would get. With neither sounds nor events it is 0.
std::int32_t ContentSources::FirstEventId() const
{
    if (!soundEvents.empty())
        return soundEvents.front().id;
    return sounds.empty() ? 0 : sounds.back().id + 1;
}

// Checks what needs all sound sources, then writes the numbers of sounds into the levels for their
// music and ambiences. The names were kept until now because a level is read before any sound.
bool ContentSources::CheckSounds(std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    // Gives the sound's id and not its place in the list, which differ as soon as a source leaves
    // a gap. -1 means there is no such sound.
    const auto soundIndex = [&](const std::string& name) {
        for (const Sound& sound : sounds)
            if (sound.record.label == name)
                return sound.id;
        return -1;
    };
    // An unknown name is reported here once for each place that uses it, so the steps below can
    // skip it without a word.
    for (const SoundRef& ref : m_soundRefs)
        if (soundIndex(ref.name) < 0)
            errors.push_back(ref.source->Where(ref.line, "no sound is named \"" + ref.name + "\""));
    for (const Sound& sound : sounds)
        if (sound.synth.layers.empty())
            errors.push_back(sound.source->Where(sound.line, "the sound \"" + sound.synth.name + "\" has no layer"));
    // Left alone when there are no sounds at all, since a pack without sounds needs no group
    // either.
    if (!sounds.empty() && soundPack.groups.empty())
        errors.push_back(soundsOrigin + "the sounds name no group");
    // The presets the sound manager changes to as the player moves.
    for (const char* name : SoundManagerTymp::SoundReverbChar)
        if (!sounds.empty() && std::none_of(reverbPresets.begin(), reverbPresets.end(),
                                            [&](const contentkit::FxbProgram& p) { return p.name == name; }))
            errors.push_back(soundsOrigin + "no reverb preset \"" + name + "\" is given");
    // A level's music is its sound's number.
    for (const auto& [level, music] : m_levelMusic)
        if (soundIndex(music) >= 0)
            levels[level].world.words[kLevelMusicWord] = soundIndex(music);
    // A name that was not found gives -1; its error is already in the list.
    for (Level& level : levels)
        for (Ambience& ambience : level.ambiences)
            ambience.soundId = soundIndex(ambience.sound);
    return errors.size() == before;
}

namespace {

// x y w h, then a colour r g b a (0 to 255 each).
bool ParseRect(const std::vector<std::int32_t>& values, HudSpec::Rect& rect)
{
    // Eight numbers for the box and its colour. The rect may be partly filled when the result is
    // false, so callers report the fault rather than use it.
    if (values.size() != 8)
        return false;
    rect.x = values[0];
    rect.y = values[1];
    rect.width = values[2];
    rect.height = values[3];
    // The place may be negative, the extent may not be zero or less.
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    for (std::size_t i = 4; i < values.size(); ++i) {
        // Tested before the value is narrowed to a byte.
        if (values[i] < 0 || values[i] > 255)
            return false;
        rect.colour[i - 4] = static_cast<std::uint8_t>(values[i]);
    }
    return true;
}

// Sticks (6) with their tips (7), and touch pads (8): the move stick and the
// look pad of the layout; the reticle targeter (10), the screen spot the
// player's shots go to and the targets under it are picked around.
const std::map<std::string, std::int32_t> kControlTypes = {
    {"display", 1}, {"button", 3}, {"stick", 6}, {"tip", 7}, {"pad", 8}, {"targeter", 10}};
// The number the table above gives to "button"; ReadHud uses it to allow a flag on buttons alone.
constexpr std::int32_t kButton = 3;

} // namespace

namespace {

// A menu page's button: its event, the fields of its request and the page
// it shows (showsLine: where it names it).
void ReadButton(const SourceText& source, const SourceText::Section& section, bool good, HudSpec::Clip& clip,
                std::int32_t& showsLine, std::vector<std::string>& errors)
{
    const auto refuse = [&](std::int32_t line, const std::string& what) { errors.push_back(source.Where(line, what)); };
    // Each stays null when its key is absent, which is how the tests below tell what kind of
    // button this is.
    const SourceText::Entry* event = nullptr;
    const SourceText::Entry* shows = nullptr;
    const SourceText::Entry* native = nullptr;
    const SourceText::Entry* closes = nullptr;
    // Gathered before the test of good, but nothing is parsed until the section is known to be
    // well formed.
    for (const SourceText::Entry& entry : section.entries) {
        if (entry.key == "event")
            event = &entry;
        else if (entry.key == "shows")
            shows = &entry;
        else if (entry.key == "native")
            native = &entry;
        else if (entry.key == "closes")
            closes = &entry;
    }
    if (!good)
        return;
    // A button does one thing when pressed: it tells the game's handlers of an event or calls a
    // native method of the movie's class.
    if (native && event) {
        refuse(native->line, "a button raises an event or calls a native, not both");
    } else if (native) {
        // Parsed into the clip first, as the search below compares the clip's text with the game's
        // list.
        ParseText(native->value, clip.native);
        // The game binds the natives of its list alone: any other would be
        // a method that does nothing.
        const auto& natives = MenuFlashBase::kNatives;
        // The tests form a chain, so the button gets the first fault that applies and not all of
        // them.
        if (std::none_of(std::begin(natives), std::end(natives),
                         [&](const MenuFlashBase::NativeEntry& n) { return clip.native == n.method; }))
            refuse(native->line, "\"" + clip.native + "\" is no native the game binds to a menu movie's class Natives");
        else if (clip.rects.empty())
            refuse(native->line, "a button has a rect to be clicked in");
        else if (clip.name.compare(0, 3, "btn") != 0 && !clip.button)
            refuse(section.line, "a button's name begins with \"btn\" unless it says button = yes");
    }
    if (closes) {
        if (closes->value != "yes" && closes->value != "no")
            refuse(closes->line, "closes is \"yes\" or \"no\"");
        else if (!event && !native)
            refuse(closes->line, "closes belongs to a button");
        else if (shows)
            refuse(closes->line, "a button closes its page or shows another, not both");
        // Set whatever the chain found; after a fault the whole reading fails anyway.
        clip.closes = closes->value == "yes";
    }
    if (event) {
        // The later tests of data_text, locks and pressed_on take a filled event for the sign of a
        // button, so it has to be read before them.
        ParseText(event->value, clip.event);
        // The game's handlers are the only listeners a menu movie's stage
        // has: an event none of them hears would do nothing.
        if (ASEvents::Find(clip.event.c_str()) == nullptr)
            refuse(event->line, "\"" + clip.event + "\" is no event of the game's event table");
        else if (clip.rects.empty())
            refuse(event->line, "a button has a rect to be clicked in");
        // The movie player gives the mouse to the clips so named; the
        // others are made to take it by their movie's script.
        else if (clip.name.compare(0, 3, "btn") != 0 && !clip.button)
            refuse(section.line, "a button's name begins with \"btn\" unless it says button = yes");
    }
    // For clips that are made clickable by the switch alone and have no event that would have led
    // to this test.
    if (clip.button && clip.rects.empty())
        refuse(section.line, "a button has a rect to be clicked in");
    for (const SourceText::Entry& entry : section.entries) {
        if (entry.key != "data")
            continue;
        HudSpec::Field field;
        // The result needs no look, since the check has parsed this value with the same function.
        ParseField(entry.value, field);
        if (!event)
            refuse(entry.line, "data belongs to a button's event");
        else if (std::any_of(clip.data.begin(), clip.data.end(), [&](const auto& f) { return f.name == field.name; }))
            refuse(entry.line, "the field \"" + field.name + "\" is given twice");
        else
            clip.data.push_back(field);
    }
    // The page is only named here. It may be in a file that is read later, so its line is handed
    // back for CheckShownPages.
    if (shows && !event) {
        refuse(shows->line, "shows belongs to a button's event");
    } else if (shows) {
        clip.shows = shows->value;
        showsLine = shows->line;
    }
}

// The clip on its movie's root that holds the clip, or the page that one
// goes with (null when a parent is missing).
const HudSpec::Clip* PageOfClip(const HudSpec& hud, const HudSpec::Clip& clip)
{
    // Climbs from the clip to the root by the parents' ids. The count of steps is bounded by the
    // number of clips, so a circle of parents cannot keep the loop going.
    const HudSpec::Clip* at = &clip;
    for (std::size_t climbs = 0; !at->parent.empty() && climbs <= hud.clips.size(); ++climbs) {
        const auto parent = std::find_if(hud.clips.begin(), hud.clips.end(),
                                         [&](const HudSpec::Clip& c) { return c.id == at->parent; });
        if (parent == hud.clips.end())
            return nullptr;
        at = &*parent;
    }
    // Still having a parent here means that the climb was given up at the bound.
    if (!at->parent.empty())
        return nullptr;
    // A clip on the root that goes with no page is a page itself.
    if (at->with.empty())
        return at;
    // A clip that goes with a page is part of it.
    const auto page = std::find_if(hud.clips.begin(), hud.clips.end(),
                                   [&](const HudSpec::Clip& c) { return c.id == at->with; });
    return page != hud.clips.end() ? &*page : nullptr;
}

// A path into an answer's data: names of letters, digits and '_' (an
// entry of a list by its number), joined by dots.
bool IsAnswerPath(const std::string& path)
{
    // Dots may only stand between names: "list.0.title" is a path, while ".a", "a." and "a..b" are
    // not.
    if (path.empty() || path.front() == '.' || path.back() == '.' || path.find("..") != std::string::npos)
        return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return c == '.' || c == '_' || std::isalnum(static_cast<unsigned char>(c));
    });
}

// What a page asks the game and what its clips read of the answer (the
// clip's page: the clip on the movie's root that holds it, null when its
// parent was refused).
void ReadAnswer(const SourceText& source, const SourceText::Section& section, bool good, const HudSpec::Clip* page,
                HudSpec::Clip& clip, std::vector<std::string>& errors)
{
    const auto refuse = [&](std::int32_t line, const std::string& what) { errors.push_back(source.Where(line, what)); };
    // Three lists of this length run side by side: the entries found, their keys and the clip's
    // members. They must keep the same order, because the code below picks entries by number.
    constexpr std::size_t kKeys = 7;
    const SourceText::Entry* found[kKeys] = {};
    const char* keys[kKeys] = {"asks", "answer", "fills", "locks", "when", "unless", "pressed_on"};
    std::string* values[kKeys] = {&clip.asks, &clip.answer, &clip.fills,    &clip.locks,
                                  &clip.when, &clip.unless, &clip.pressedOn};
    for (const SourceText::Entry& entry : section.entries)
        for (std::size_t i = 0; i < kKeys; ++i)
            if (entry.key == keys[i])
                found[i] = &entry;
    // From here on the values are known to be quoted texts.
    if (!good)
        return;
    // Copies the texts into the clip before the tests. The page may be this very clip, and the
    // last loop reads its answer.
    for (std::size_t i = 0; i < kKeys; ++i)
        if (found[i])
            ParseText(found[i]->value, *values[i]);
    const SourceText::Entry *asks = found[0], *answer = found[1], *fills = found[2], *locks = found[3];
    const SourceText::Entry *when = found[4], *unless = found[5], *pressedOn = found[6];
    // Only a page asks, and it needs both halves: the event that puts the question and the name
    // under which the answer comes back.
    if ((asks || answer) && !clip.parent.empty())
        refuse((asks ? asks : answer)->line, "asks and answer belong to a page (a clip on its movie's root)");
    else if ((asks != nullptr) != (answer != nullptr))
        refuse((asks ? asks : answer)->line, "a page that asks names its question and its answer");
    else if (asks && ASEvents::Find(clip.asks.c_str()) == nullptr)
        refuse(asks->line, "\"" + clip.asks + "\" is no event of the game's event table");
    else if (answer && clip.answer.empty())
        refuse(answer->line, "an answer is an event's name");
    // The two are opposites of each other and would both decide whether the clip is shown.
    if (when && unless)
        refuse(unless->line, "a clip is shown when a value is true or unless it is, not both");
    // An event is what makes a clip a button here; ReadButton has filled it in before this runs.
    if (pressedOn && clip.event.empty())
        refuse(pressedOn->line, "pressed_on belongs to a button");
    else if (pressedOn && (clip.pressedOn.empty() || !std::all_of(clip.pressedOn.begin(), clip.pressedOn.end(), [](char c) {
                               return c == '_' || std::isalnum(static_cast<unsigned char>(c));
                           })))
        refuse(pressedOn->line, "an event's name is letters, digits and '_'");
    // The four keys that take a value out of the answer share the test of the path and of the
    // page; what differs is the kind of clip they may stand on.
    for (const SourceText::Entry* read : {fills, locks, when, unless}) {
        if (!read)
            continue;
        // The entry's address tells which key it came from, and so which member has its path.
        const std::string& path = read == fills ? clip.fills : read == locks ? clip.locks : read == when ? clip.when : clip.unless;
        if (!IsAnswerPath(path))
            refuse(read->line, "\"" + path + "\" is no path into an answer (names and numbers joined by dots)");
        else if (page == nullptr || page->answer.empty())
            refuse(read->line, "a clip reads the answer of its page, which names one");
        else if (read == fills && !clip.hasText)
            refuse(read->line, "fills belongs to a clip with a text");
        else if (read == locks && clip.event.empty())
            refuse(read->line, "locks belongs to a button");
    }
}

} // namespace

// Reads movies, clips, controls and fonts into the one description that the HUD and the menu pages
// share, and is called for each source of both. Clips refer to clips before them by id, so their
// order in the files matters. What needs all the clips of the source is checked in loops at the
// end.
bool ContentSources::ReadHud(const SourceText& source, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    static const std::vector<Rule> movieRules = {
        {"resource", Type::Integer, true, false},
        {"size", Type::Integers, true, false},
    };
    // One list for all uses of a clip; which keys may go together is checked step by step below.
    static const std::vector<Rule> clipRules = {
        {"name", Type::Text, false, false},
        {"movie", Type::Name, false, false},    {"parent", Type::Name, false, false},
        {"at", Type::Integers, false, false},   {"rect", Type::Integers, false, true},
        {"visible", Type::Name, false, false},  {"text", Type::Text, false, false},
        {"text_name", Type::Name, false, false}, {"text_box", Type::Integers, false, false},
        {"text_size", Type::Integer, false, false},
        {"labels", Type::Names, false, false},
        {"label", Type::StringRef, false, false}, {"event", Type::Text, false, false},
        {"data", Type::Field, false, true},      {"shows", Type::Name, false, false},
        {"button", Type::Name, false, false},
        {"marker", Type::Name, false, false},
        {"method", Type::Method, false, true},  {"plays", Type::Integer, false, false},
        {"input", Type::Name, false, false},     {"data_text", Type::TextField, false, true},
        {"asks", Type::Text, false, false},     {"answer", Type::Text, false, false},
        {"fills", Type::Text, false, false},    {"locks", Type::Text, false, false},
        {"when", Type::Text, false, false},     {"unless", Type::Text, false, false},
        {"back", Type::Name, false, false},     {"pressed_on", Type::Text, false, false},
        {"native", Type::Text, false, false},   {"closes", Type::Name, false, false},
        {"anchor", Type::Names, false, false},  {"keys", Type::Name, false, false},
        {"with", Type::Name, false, false},
    };
    static const std::vector<Rule> controlRules = {
        {"name", Type::Text, false, false},
        {"type", Type::Name, true, false},
        {"parent", Type::Name, false, false},
        {"clip", Type::Name, true, false},
        {"size", Type::Integers, true, false},
        {"flag", Type::Integer, false, false},
        {"held", Type::Name, false, false},
        {"pulse_scale", Type::Integer, false, false},
    };
    static const std::vector<Rule> fontRules = {
        {"name", Type::Text, true, false},
        {"file", Type::Text, true, false},
    };
    // Only the first source sets it.
    if (hudOrigin.empty())
        hudOrigin = source.Where(1, "");
    // A method's clip (its index), line and target, checked once every clip
    // is read.
    std::vector<std::tuple<std::size_t, std::int32_t, std::string>> methodTargets;
    const auto refuse = [&](std::int32_t line, const std::string& what) { errors.push_back(source.Where(line, what)); };
    for (const SourceText::Section& section : source.Sections()) {
        // The ids live in one set for all HUD and menu sources, so that a page in one file can be
        // shown by a button in another.
        if (!Admit(source, section, {"movie", "clip", "control", "font"}, "the HUD", m_hudNames, errors))
            continue;
        if (section.kind == "font") {
            const Checked checked(source, section, fontRules, errors);
            // The bytes are filled in below, after the file was found readable.
            HudSpec::Font font{section.name, checked.Text("name"), checked.Text("file"), {}};
            std::string bytes;
            if (checked.Good() && font.name.empty())
                refuse(section.line, "a font has a name");
            else if (checked.Good() && (!fs::is_regular_file(font.file) || !ReadFile(font.file, bytes)))
                refuse(checked.Find("file")->line, "no font file \"" + font.file + "\" can be read");
            // In one block: the font is the largest file the sources name,
            // and the tool reads it on every run.
            font.bytes.resize(bytes.size());
            // An empty file has nothing to copy, and the address of an empty block may be null.
            if (!bytes.empty())
                std::memcpy(font.bytes.data(), bytes.data(), bytes.size());
            hud.fonts.push_back(std::move(font));
        } else if (section.kind == "movie") {
            const Checked checked(source, section, movieRules, errors);
            HudSpec::Movie movie;
            movie.name = section.name;
            movie.resourceId = checked.Integer("resource", -1);
            const std::vector<std::int32_t> size = checked.Integers("size");
            // The size is judged only in a good section, and taken over only when there are two
            // numbers, so a movie with faults keeps its initial size.
            if (checked.Good() && (size.size() != 2 || size[0] < 1 || size[1] < 1 || size[0] > 4096 || size[1] > 4096))
                refuse(section.line, "a movie's size is its width and height, 1 to 4096 pixels");
            else if (size.size() == 2) {
                movie.width = size[0];
                movie.height = size[1];
            }
            hud.movies.push_back(movie);
        } else if (section.kind == "clip") {
            const Checked checked(source, section, clipRules, errors);
            HudSpec::Clip clip;
            // The id is unique over all sources and is what other sections refer to. The name is
            // what the clip is called inside its movie and may be given apart from it.
            clip.id = section.name;
            clip.name = checked.Find("name") ? checked.Text("name") : section.name;
            const SourceText::Entry* movie = checked.Find("movie");
            const SourceText::Entry* parent = checked.Find("parent");
            // Exactly one of the two is needed: the comparison is true when both are given and
            // when neither is.
            if ((movie != nullptr) == (parent != nullptr)) {
                refuse(section.line, "a clip names its movie or its parent clip, not both");
            } else if (parent) {
                // A parent must be given before its children, so the clips form trees that can be
                // climbed but not closed to a ring through a later clip.
                const auto found = std::find_if(hud.clips.begin(), hud.clips.end(),
                                                [&](const HudSpec::Clip& c) { return c.id == parent->value; });
                if (found == hud.clips.end())
                    refuse(parent->line, "no clip \"" + parent->value + "\" is given before it");
                else
                    clip.movie = found->movie;
                // Kept even when no such clip was found; the searches for the page then come to
                // nothing instead of taking this for a clip on the root.
                clip.parent = parent->value;
            } else if (!m_hudNames.count("movie " + movie->value)) {
                // A clip on the root names its movie; one with a parent takes the parent's, so
                // that a whole tree lies in one movie.
                refuse(movie->line, "no movie \"" + movie->value + "\" is given before it");
            } else {
                clip.movie = movie->value;
            }
            const std::vector<std::int32_t> at = checked.Integers("at");
            if (at.size() == 2) {
                clip.x = at[0];
                clip.y = at[1];
            } else if (checked.Find("at")) {
                refuse(checked.Find("at")->line, "a place is x y");
            }
            // Walked by hand, as a clip may have several rects and their order is kept.
            for (const SourceText::Entry& entry : section.entries) {
                if (entry.key != "rect")
                    continue;
                std::vector<std::int32_t> values;
                for (const std::string& word : Split(entry.value)) {
                    std::int32_t value = 0;
                    // The -1 takes the place of a word that is no number, which the check has
                    // already reported.
                    values.push_back(ParseInteger(word, value) ? value : -1);
                }
                HudSpec::Rect rect;
                if (!ParseRect(values, rect))
                    refuse(entry.line, "a rect is x y w h (w and h above 0) and a colour r g b a of 0 to 255");
                clip.rects.push_back(rect);
            }
            // The switches stay text in the source; ParseSwitch leaves the fallback in the clip
            // when the word is wrong.
            if (!ParseSwitch(checked, "visible", true, clip.visible))
                refuse(section.line, "visible is \"yes\" or \"no\"");
            if (!ParseSwitch(checked, "button", false, clip.button))
                refuse(section.line, "button is \"yes\" or \"no\"");
            if (!ParseSwitch(checked, "input", false, clip.input))
                refuse(section.line, "input is \"yes\" or \"no\"");
            if (!ParseSwitch(checked, "back", false, clip.back))
                refuse(section.line, "back is \"yes\" or \"no\"");
            // Only a page can hand the keys to the game, so the parent must have been read before
            // this test.
            if (const SourceText::Entry* keys = checked.Find("keys")) {
                if (keys->value != "game")
                    refuse(keys->line, "keys is \"game\": the game's key handler takes the page's keys");
                else if (!clip.parent.empty())
                    refuse(keys->line, "keys belongs to a page, a clip on its movie's root");
                else
                    clip.gameKeys = true;
            }
            // The clip joins a page beside it on the root. That page must itself be on the root of
            // the same movie and may not go with another, so one step is enough to get from such a
            // clip to its page.
            if (const SourceText::Entry* with = checked.Find("with")) {
                const auto page = std::find_if(hud.clips.begin(), hud.clips.end(),
                                               [&](const HudSpec::Clip& c) { return c.id == with->value; });
                if (!clip.parent.empty())
                    refuse(with->line, "with belongs to a clip on its movie's root");
                else if (page == hud.clips.end() || page->movie != clip.movie || !page->parent.empty() ||
                         !page->with.empty())
                    refuse(with->line, "no page \"" + with->value + "\" of this movie is given before it");
                else if (clip.gameKeys)
                    refuse(with->line, "a clip that goes with a page takes its page's keys");
                else
                    clip.with = with->value;
            }
            // A label is a string of the language files shown as the clip's text, in place of a
            // fixed one.
            const SourceText::Entry* label = checked.Find("label");
            if (label && checked.Find("text")) {
                refuse(label->line, "a clip's text is its own or a label, not both");
            } else if (label && checked.Good()) {
                // The label's English text, once every language is read.
                const std::size_t index = hud.clips.size();
                // The clip is added at the end of this round, at the index noted here. The
                // reference uses the index because the list moves as it grows.
                m_stringRefs.push_back({label->value, label->line, &source,
                                        [this, index]() -> std::int32_t& { return hud.clips[index].label; }});
            }
            if (checked.Find("text") || label) {
                // The later tests ask this flag, so for them a label counts as a text just as a
                // fixed one does.
                clip.hasText = true;
                clip.text = checked.Text("text");
                const SourceText::Entry* name = checked.Find("text_name");
                if (name)
                    clip.textName = name->value;
                // The rules cannot say that one key needs another. An absent text_box gives an
                // empty list, which ParseRect refuses, and so it becomes required here.
                if (!ParseRect(checked.Integers("text_box"), clip.textBox))
                    refuse(section.line, "a text has its text_box: x y w h and a colour r g b a");
                if (const SourceText::Entry* size = checked.Find("text_size")) {
                    clip.textSize = checked.Integer("text_size", 0);
                    if (clip.textSize < 1 || clip.textSize > HudSpec::kMaxTextSize)
                        refuse(size->line, "a text's size is 1 to " + std::to_string(HudSpec::kMaxTextSize) + " pixels");
                }
            } else if (checked.Find("text_name") || checked.Find("text_box") || checked.Find("text_size")) {
                refuse(section.line, "text_name, text_box and text_size belong to a text");
            }
            // Labels name states of the clip in order. A second one of the same name could not be
            // reached by name.
            if (const SourceText::Entry* labels = checked.Find("labels")) {
                for (const std::string& label : Split(labels->value)) {
                    if (std::find(clip.labels.begin(), clip.labels.end(), label) != clip.labels.end())
                        refuse(labels->line, "the label \"" + label + "\" is given twice");
                    clip.labels.push_back(label);
                }
                if (clip.labels.size() > HudSpec::kMaxLabels)
                    refuse(labels->line, "a clip has at most " + std::to_string(HudSpec::kMaxLabels) + " labels");
            }
            // Comes after the text and the labels, as its tests depend on both.
            if (const SourceText::Entry* marker = checked.Find("marker")) {
                // The game writes an objective marker's label into its text
                // field and steps it by frame, which labels would take over.
                if (marker->value != "objective")
                    refuse(marker->line, "\"" + marker->value + "\" is no marker (objective)");
                else if (!clip.hasText)
                    refuse(marker->line, "an objective marker has a text for its label");
                else if (!clip.labels.empty())
                    refuse(marker->line, "an objective marker has no labels");
                else
                    clip.objectiveMarker = true;
            }
            if (const SourceText::Entry* plays = checked.Find("plays")) {
                // A pop-up's frames are its own: labels and a marker's
                // frames would take them over.
                clip.plays = checked.Integer("plays", 0);
                if (clip.plays < 1 || clip.plays > HudSpec::kMaxPlayFrames)
                    refuse(plays->line, "a pop-up plays 1 to " + std::to_string(HudSpec::kMaxPlayFrames) + " frames");
                else if (!clip.labels.empty() || clip.objectiveMarker)
                    refuse(plays->line, "a pop-up has no labels and is no marker");
            }
            for (const SourceText::Entry& entry : section.entries) {
                // A method of the wrong shape was reported by the check; the words are read by
                // number below and need at least three.
                if (entry.key != "method" || !HasType(entry.value, Type::Method))
                    continue;
                const std::vector<std::string> words = Split(entry.value);
                HudSpec::Clip::Method method;
                method.name = words[0];
                // An empty target stands for the clip itself. The loop at the end of ReadHud
                // resolves it, since a target may also be a clip further down.
                method.target = words[1] == "self" ? "" : words[1];
                for (std::size_t n = 2; n < words.size(); ++n) {
                    std::int32_t position = 0;
                    ParseInteger(words[n], position);
                    method.arguments.push_back(position);
                }
                if (clip.objectiveMarker)
                    refuse(entry.line, "an objective marker has its own methods");
                else if (std::any_of(clip.methods.begin(), clip.methods.end(),
                                     [&](const HudSpec::Clip::Method& m) { return m.name == method.name; }))
                    refuse(entry.line, "the method \"" + method.name + "\" is given twice");
                else
                    methodTargets.emplace_back(hud.clips.size(), entry.line, method.target);
                clip.methods.push_back(method);
            }
            if (const SourceText::Entry* anchor = checked.Find("anchor")) {
                // Across, then down: the share of the window's room beyond
                // the stage by which the clip moves; or the whole window.
                static const std::map<std::string, float> kAcross = {{"left", 0.0f}, {"centre", 0.5f}, {"right", 1.0f}};
                static const std::map<std::string, float> kDown = {{"top", 0.0f}, {"middle", 0.5f}, {"bottom", 1.0f}};
                const std::vector<std::string> words = Split(anchor->value);
                // The size is tested first so that both words exist. A single word can only be
                // "window".
                const auto across = words.size() == 2 ? kAcross.find(words[0]) : kAcross.end();
                const auto down = words.size() == 2 ? kDown.find(words[1]) : kDown.end();
                if (words.size() == 1 && words[0] == "window") {
                    clip.anchored = clip.spansWindow = true;
                } else if (across != kAcross.end() && down != kDown.end()) {
                    // The shares run from 0 to 1: with 200 pixels of room beyond the stage,
                    // "right" moves the clip by all 200 and "centre" by 100.
                    clip.anchored = true;
                    clip.anchorX = across->second;
                    clip.anchorY = down->second;
                } else {
                    refuse(anchor->line, "an anchor is across (left, centre or right) and down (top, middle or "
                                         "bottom), or window");
                }
                // A clip moves with its parent: one anchor on the way up.
                for (std::string up = clip.parent; clip.anchored && !up.empty();) {
                    // Climbs to the root. An anchored clip above would already carry this one
                    // along, and a second anchor would move it twice.
                    const auto parentClip = std::find_if(hud.clips.begin(), hud.clips.end(),
                                                         [&](const HudSpec::Clip& c) { return c.id == up; });
                    if (parentClip == hud.clips.end())
                        break;
                    if (parentClip->anchored) {
                        refuse(anchor->line, "the clip \"" + parentClip->id + "\" that holds it is anchored");
                        break;
                    }
                    up = parentClip->parent;
                }
            }
            // What is typed is kept in the clip's text, so there must be one even if it starts
            // empty.
            if (clip.input && !clip.hasText)
                refuse(section.line, "a text input has a text (empty at first) for what is typed");
            else if (clip.input && clip.label >= 0)
                refuse(section.line, "a text input's text is its own, not a label");
            std::int32_t showsLine = 0;
            // Has to run before the two steps that follow: data_text compares with the fields it
            // stores, and ReadAnswer asks whether the clip has an event.
            ReadButton(source, section, checked.Good(), clip, showsLine, errors);
            for (const SourceText::Entry& entry : section.entries) {
                if (entry.key != "data_text" || !checked.Good())
                    continue;
                const std::vector<std::string> words = Split(entry.value);
                // The input must stand before the button, as only clips already in the list are
                // searched.
                const auto input = std::find_if(hud.clips.begin(), hud.clips.end(), [&](const HudSpec::Clip& c) {
                    return words.size() == 2 && c.id == words[1];
                });
                // Fixed fields and typed ones go into the same request, so their names may not
                // collide with each other either.
                const auto given = [&](const std::string& field) {
                    return std::any_of(clip.data.begin(), clip.data.end(), [&](const auto& f) { return f.name == field; }) ||
                           std::any_of(clip.textData.begin(), clip.textData.end(),
                                       [&](const auto& f) { return f.first == field; });
                };
                if (clip.event.empty())
                    refuse(entry.line, "data_text belongs to a button's event");
                else if (given(words[0]))
                    refuse(entry.line, "the field \"" + words[0] + "\" is given twice");
                else if (input == hud.clips.end() || !input->input || input->movie != clip.movie)
                    refuse(entry.line, "no text input \"" + words[1] + "\" of this movie is given before it");
                else
                    clip.textData.emplace_back(words[0], words[1]);
            }
            // The clip's page, its ancestor on the movie's root (or the page
            // that one goes with).
            const HudSpec::Clip* page = clip.parent.empty() ? &clip : nullptr;
            // The same climb as in PageOfClip, done here by hand because this clip is not in the
            // list yet and may be the page itself.
            std::size_t climbs = 0;
            for (std::string up = clip.parent; !up.empty() && climbs++ <= hud.clips.size();) {
                const auto parentClip = std::find_if(hud.clips.begin(), hud.clips.end(),
                                                     [&](const HudSpec::Clip& c) { return c.id == up; });
                if (parentClip == hud.clips.end())
                    break;
                page = &*parentClip;
                up = parentClip->parent;
            }
            // A clip that goes with a page reads that page's answer and not one of its own.
            if (page != nullptr && !page->with.empty()) {
                const auto withPage = std::find_if(hud.clips.begin(), hud.clips.end(),
                                                   [&](const HudSpec::Clip& c) { return c.id == page->with; });
                page = withPage != hud.clips.end() ? &*withPage : nullptr;
            }
            // The pointers to pages and parents lead into the list of clips. They are used in this
            // round alone, before the list grows again.
            ReadAnswer(source, section, checked.Good(), page, clip, errors);
            // One back button a page, which the back key presses.
            if (clip.back && clip.event.empty() && clip.native.empty())
                refuse(checked.Find("back")->line, "back belongs to a button");
            else if (clip.back && page != nullptr &&
                     std::any_of(hud.clips.begin(), hud.clips.end(), [&](const HudSpec::Clip& other) {
                         // Pages are compared by address, which works because both searches lead
                         // to elements of the same list.
                         return other.back && other.movie == clip.movie && PageOfClip(hud, other) == page;
                     }))
                refuse(checked.Find("back")->line, "a page has one back button");
            // Queued by the index the clip is about to get, with the line that named the page.
            if (!clip.shows.empty())
                m_shownPages.push_back({hud.clips.size(), &source, showsLine});
            // Added in spite of any faults, because the indices noted above count on it and later
            // clips may name this one as their parent.
            hud.clips.push_back(clip);
        } else {
            const Checked checked(source, section, controlRules, errors);
            HudSpec::Control control;
            control.id = section.name;
            control.name = checked.Find("name") ? checked.Text("name") : section.name;
            const SourceText::Entry* type = checked.Find("type");
            // The table gives the numbers that the layout uses for each kind of control.
            const auto kind = type ? kControlTypes.find(type->value) : kControlTypes.end();
            if (type && kind == kControlTypes.end())
                refuse(type->line,
                       "\"" + type->value + "\" is no control type (display, button, stick, tip, pad, targeter)");
            else if (kind != kControlTypes.end())
                control.type = kind->second;
            const SourceText::Entry* parent = checked.Find("parent");
            // The parent's name must already have been met, in this source or in one before it.
            if (parent && !m_hudNames.count("control " + parent->value))
                refuse(parent->line, "no control \"" + parent->value + "\" is given before it");
            control.parent = parent ? parent->value : "";
            // Controls form a single tree, so only one of them in all the sources may be without a
            // parent.
            if (!parent && std::any_of(hud.controls.begin(), hud.controls.end(),
                                       [](const HudSpec::Control& c) { return c.parent.empty(); }))
                refuse(section.line, "the layout has one root control: the others name their parent");
            const SourceText::Entry* clip = checked.Find("clip");
            if (clip && !m_hudNames.count("clip " + clip->value))
                refuse(clip->line, "no clip \"" + clip->value + "\" is given before it");
            control.clip = clip ? clip->value : "";
            const std::vector<std::int32_t> size = checked.Integers("size");
            // Zero is refused because a control of no extent could not be touched.
            if (checked.Good() && (size.size() != 2 || size[0] < 1 || size[1] < 1))
                refuse(section.line, "a control's size is its width and height, above 0");
            else if (size.size() == 2) {
                control.width = size[0];
                control.height = size[1];
            }
            if (const SourceText::Entry* flag = checked.Find("flag")) {
                control.flag = checked.Integer("flag", -1);
                // The type was set above, so the key can be refused for controls that have no use
                // for it.
                if (control.type != kButton)
                    refuse(flag->line, "only a button raises a flag");
                else if (control.flag < 0 || control.flag >= Hud::kInputFlagCount)
                    refuse(flag->line, "a flag is one of the HUD's input flags, 0 to " +
                                           std::to_string(Hud::kInputFlagCount - 1));
            }
            // Holding needs a flag that can be held, and the flag is read just before this.
            if (!ParseSwitch(checked, "held", false, control.held))
                refuse(section.line, "held is \"yes\" or \"no\"");
            else if (checked.Find("held") && control.flag < 0)
                refuse(checked.Find("held")->line, "held belongs to a button's flag");
            if (const SourceText::Entry* pulse = checked.Find("pulse_scale")) {
                control.pulseScale = checked.Integer("pulse_scale", -1);
                if (control.pulseScale < 0 || control.pulseScale > HudSpec::kMaxPulseScale)
                    refuse(pulse->line, "a pulse's scale is 0 to " + std::to_string(HudSpec::kMaxPulseScale) +
                                            " per cent");
            }
            hud.controls.push_back(control);
        }
    }
    // Anchors place the clips of a movie the host lays on a fixed stage,
    // the HUD's: a movie with buttons is a page of the menus.
    for (const SourceText::Section& section : source.Sections()) {
        // Only now are all the clips of this source known, and with them whether the movie has
        // buttons. The clip's line comes from the section, as the clip itself does not keep one.
        if (section.kind != "clip")
            continue;
        const auto clip = std::find_if(hud.clips.begin(), hud.clips.end(),
                                       [&](const HudSpec::Clip& c) { return c.id == section.name; });
        if (clip != hud.clips.end() && clip->anchored && HudMovieMaker::HasButtons(hud, clip->movie))
            refuse(section.line, "an anchored clip belongs to a movie without buttons");
    }
    // A method writes into a clip of its own movie that has a text.
    for (const auto& [index, line, name] : methodTargets) {
        const HudSpec::Clip& clip = hud.clips[index];
        const std::string& target = name;
        // An empty target means the clip at the noted index; any other is found by its id.
        const auto written = target.empty() ? hud.clips.begin() + static_cast<std::ptrdiff_t>(index)
                                            : std::find_if(hud.clips.begin(), hud.clips.end(),
                                                           [&](const HudSpec::Clip& c) { return c.id == target; });
        // The target must be in the same movie, where the method can reach it, and must have a
        // text to write into.
        if (written == hud.clips.end() || written->movie != clip.movie || !written->hasText)
            refuse(line, "no clip \"" + (target.empty() ? clip.id : target) + "\" with a text is given in the movie \"" +
                             clip.movie + "\"");
    }
    return errors.size() == before;
}

// Checks the pages that buttons show after the HUD and menu folders have both been read. A page
// must be on the root of the button's own movie.
bool ContentSources::CheckShownPages(std::vector<std::string>& errors)
{
    // A button shows a page of its own movie, given in any source.
    const std::size_t before = errors.size();
    for (const ShownPage& page : m_shownPages) {
        const HudSpec::Clip& clip = hud.clips[page.clip];
        const auto shown = std::find_if(hud.clips.begin(), hud.clips.end(),
                                        [&](const HudSpec::Clip& c) { return c.id == clip.shows; });
        if (shown == hud.clips.end() || shown->movie != clip.movie || !shown->parent.empty())
            errors.push_back(page.source->Where(page.line, "no page \"" + clip.shows +
                                                               "\" (a clip on the root of the movie \"" +
                                                               clip.movie + "\") is given"));
    }
    // The entries are used up. They hold places in the list of clips and are of no use after this
    // check.
    m_shownPages.clear();
    return errors.size() == before;
}

namespace {

// A recorded run's step is held for at most ten minutes of play at 60 frames
// a second; a larger count is a slip of the keyboard, and the run would not
// end in any test's time. So are a step's repeats and a whole run.
constexpr std::int32_t kMaxStepFrames = 36000;
// 216000 frames, which is 3600 seconds at 60 frames a second.
constexpr std::int32_t kMaxRunFrames = 6 * kMaxStepFrames;

} // namespace

// Reads a recorded run of key presses, looks and taps, whose name is that of its file. Repeats and
// played macros are written out here as single steps, so the result is a flat list. A macro with
// any fault is not kept.
bool ContentSources::ReadMacro(const SourceText& source, const std::string& name, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    // The name comes from the file system and not from a section header, so it has not been
    // checked before.
    if (!SourceText::IsName(name)) {
        errors.push_back(source.Where(0, "a macro's file name (\"" + name +
                                             "\") is lower-case letters, digits and '_', from a letter"));
        return false;
    }
    // The keys the game binds, by the names a source gives them; Escape is
    // the system back.
    static const std::map<std::string, std::uint32_t> kKeys = {
        {"w", HudBindings::kKeyW},         {"a", HudBindings::kKeyA},
        {"s", HudBindings::kKeyS},         {"d", HudBindings::kKeyD},
        {"c", HudBindings::kKeyC},         {"r", HudBindings::kKeyR},
        {"space", HudBindings::kKeySpace}, {"shift", HudBindings::kKeyShiftLeft},
        {"escape", static_cast<std::uint32_t>(BackKey::kSystemBack)}};
    static const std::vector<Rule> rules = {{"frames", Type::Integer, false, false},
                                            {"hold", Type::Names, false, false},
                                            {"look", Type::Integers, false, false},
                                            {"tap", Type::Integers, false, false},
                                            {"type", Type::Text, false, false},
                                            {"plays", Type::Name, false, false},
                                            {"repeat", Type::Integer, false, false}};
    Macro macro;
    macro.name = name;
    macro.origin = source.Where(1, "");
    std::set<std::string> names;
    // Counts the frames of all steps written out so far; 64 bits leave room for large repeats
    // before the limit is tested.
    std::int64_t runFrames = 0;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"step"}, "a macro", names, errors))
            continue;
        const Checked checked(source, section, rules, errors);
        if (!checked.Good())
            continue;
        // One time unless given, so a value outside the range has a line to report.
        const std::int32_t repeats = checked.Integer("repeat", 1);
        if (repeats < 1 || repeats > kMaxStepFrames) {
            errors.push_back(source.Where(checked.Find("repeat")->line,
                                          "a step repeats 1 to " + std::to_string(kMaxStepFrames) + " times"));
            continue;
        }
        // A step that plays the steps of a macro read before it (the sources
        // are read in the order of their names), with its own tap added to
        // each of theirs that has none.
        if (const SourceText::Entry* plays = checked.Find("plays")) {
            // This macro joins the list only at the end, so a run can play neither itself nor one
            // that comes after it by name.
            const auto played = std::find_if(macros.begin(), macros.end(),
                                              [&](const Macro& m) { return m.name == plays->value; });
            if (played == macros.end()) {
                errors.push_back(source.Where(plays->line, "no macro \"" + plays->value +
                                                               "\" is read before it (macros are read in the "
                                                               "order of their names)"));
                continue;
            }
            // Apart from repeat, a tap is the one key such a step may have; the rest comes from
            // the steps it plays.
            const char* others[] = {"frames", "hold", "look", "type"};
            if (std::any_of(std::begin(others), std::end(others), [&](const char* key) { return checked.Find(key); })) {
                errors.push_back(source.Where(plays->line, "a step that plays a macro has no frames, keys, look or "
                                                           "typed text of its own"));
                continue;
            }
            std::vector<std::int32_t> at = checked.Integers("tap");
            const std::int32_t* screen = macro.spec.screen;
            // The size must be tested before the coordinates. The upper bounds are exclusive: on a
            // screen 1280 wide the last pixel is 1279.
            if (checked.Find("tap") &&
                (at.size() != 2 || at[0] < 0 || at[1] < 0 || at[0] >= screen[0] || at[1] >= screen[1])) {
                errors.push_back(source.Where(checked.Find("tap")->line, "a tap is a pixel x y of the 1280 x 720 screen"));
                continue;
            }
            // The steps are copied by value, so adding a tap to them does not change the macro
            // they came from.
            for (std::int32_t n = 0; n < repeats; ++n)
                for (contentkit::MacroStep step : played->spec.steps) {
                    // A step of one frame is left without the tap, since pressing and letting go
                    // take a frame each.
                    if (!at.empty() && !step.tap && step.frames >= 2) {
                        step.tap = true;
                        std::copy(at.begin(), at.end(), step.tapAt);
                    }
                    runFrames += step.frames;
                    macro.spec.steps.push_back(step);
                }
            // Tested after the repeats are written out; the break gives up the rest of the source,
            // as more steps could only add to the excess.
            if (runFrames > kMaxRunFrames) {
                errors.push_back(source.Where(section.line, "a macro plays at most " + std::to_string(kMaxRunFrames) +
                                                                " frames (an hour of play)"));
                break;
            }
            continue;
        }
        contentkit::MacroStep step;
        // Not required by the rules, because a step that plays a macro has no frames of its own.
        if (!checked.Find("frames")) {
            errors.push_back(source.Where(section.line, "a step lasts some frames, or plays a macro"));
            continue;
        }
        step.frames = checked.Integer("frames", 0);
        if (step.frames < 1 || step.frames > kMaxStepFrames)
            errors.push_back(source.Where(checked.Find("frames")->line,
                                          "a step lasts 1 to " + std::to_string(kMaxStepFrames) +
                                              " frames (ten minutes of play)"));
        if (const SourceText::Entry* hold = checked.Find("hold"))
            for (const std::string& key : Split(hold->value)) {
                const auto known = kKeys.find(key);
                if (known == kKeys.end())
                    errors.push_back(source.Where(hold->line, "\"" + key +
                                                                  "\" is no key of play (w a s d c r space shift escape)"));
                else if (std::find(step.keys.begin(), step.keys.end(), known->second) == step.keys.end())
                    step.keys.push_back(known->second);
            }
        if (const SourceText::Entry* look = checked.Find("look")) {
            const std::vector<std::int32_t> by = checked.Integers("look");
            // The motion may be negative in either direction, so only the number of values is
            // checked.
            if (by.size() != 2)
                errors.push_back(source.Where(look->line, "a look is the mouse's motion x y, in pixels"));
            else
                std::copy(by.begin(), by.end(), step.look);
        }
        if (const SourceText::Entry* tap = checked.Find("tap")) {
            const std::vector<std::int32_t> at = checked.Integers("tap");
            const std::int32_t* screen = macro.spec.screen;
            if (at.size() != 2 || at[0] < 0 || at[1] < 0 || at[0] >= screen[0] || at[1] >= screen[1])
                errors.push_back(source.Where(tap->line, "a tap is a pixel x y of the 1280 x 720 screen"));
            else if (step.frames < 2)
                errors.push_back(source.Where(tap->line, "a tap's step lasts 2 frames or more (down, then up)"));
            else {
                step.tap = true;
                std::copy(at.begin(), at.end(), step.tapAt);
            }
        }
        if (const SourceText::Entry* type = checked.Find("type")) {
            // The text is checked here because the type would allow an empty one and escapes such
            // as a line break.
            step.typed = checked.Text("type");
            // Bytes above 0x7E are refused whether char is signed or not: as negative numbers they
            // fall below 0x20, otherwise they lie above the upper bound.
            if (step.typed.empty() || std::any_of(step.typed.begin(), step.typed.end(),
                                                  [](char c) { return c < 0x20 || c > 0x7E; }))
                errors.push_back(source.Where(type->line, "typed text is printable ASCII, one character or more"));
            else if (static_cast<std::size_t>(step.frames) < step.typed.size())
                errors.push_back(source.Where(type->line, "a step types one character a frame: it lasts as many"));
        }
        // A step of 30 frames with repeat = 4 becomes four steps and 120 frames.
        for (std::int32_t n = 0; n < repeats; ++n) {
            runFrames += step.frames;
            macro.spec.steps.push_back(step);
        }
        if (runFrames > kMaxRunFrames) {
            errors.push_back(source.Where(section.line, "a macro plays at most " + std::to_string(kMaxRunFrames) +
                                                            " frames (an hour of play)"));
            break;
        }
    }
    // Asked only when nothing else went wrong, since refused steps would make the list empty as
    // well.
    if (errors.size() == before && macro.spec.steps.empty())
        errors.push_back(source.Where(0, "a macro has one step or more"));
    // Later macros that play this one then also fail, with a message of their own.
    if (errors.size() != before)
        return false;
    macros.push_back(macro);
    return true;
}

namespace {

// Reads a clip section of model into its clips; others are the models read
// before it.
void ReadModelClip(const SourceText& source, const SourceText::Section& section,
                   const std::vector<ContentSources::Model>& others, ContentSources::Model& model,
                   std::vector<std::string>& errors)
{
    using ModelClip = ContentSources::ModelClip;
    using ModelKey = ContentSources::ModelKey;
    using ModelBone = ContentSources::ModelBone;
    // The movement of a clip is a single row of offsets that applies to all the bones it names.
    static const std::vector<Rule> rules = {{"bones", Type::Names, true, false}, {"keys", Type::Integers, true, false}};
    const Checked checked(source, section, rules, errors);
    if (!checked.Good())
        return;
    ModelClip clip;
    clip.name = section.name;
    // The game finds a clip by its name among every model's clips.
    for (const ContentSources::Model& other : others)
        for (const ModelClip& taken : other.clips)
            if (taken.name == clip.name) {
                // Compared with the models read before; a repeated name inside this model is
                // caught by Admit.
                errors.push_back(source.Where(section.line, "the clip \"" + clip.name + "\" is also a clip of the model \"" +
                                                                other.name + "\""));
                return;
            }
    // The bones must stand before the clip in the source, as they are looked up in the model so
    // far.
    for (const std::string& bone : Split(checked.Find("bones")->value)) {
        const auto moved = std::find_if(model.bones.begin(), model.bones.end(),
                                        [&](const ModelBone& b) { return b.name == bone; });
        if (moved == model.bones.end()) {
            errors.push_back(source.Where(checked.Find("bones")->line, "no bone \"" + bone + "\" is given before the clip"));
            return;
        }
        // Kept as the bone's place in the model, which is fixed since bones are only added.
        clip.bones.push_back(static_cast<std::size_t>(moved - model.bones.begin()));
    }
    const std::vector<std::int32_t> keys = checked.Integers("keys");
    // The keys are a flat list in groups of four, a time and x y z. At least two groups are
    // needed, the count must divide by four, and the first time must be 0. The size test comes
    // first, so the first element exists.
    bool rising = keys.size() >= 8 && keys.size() % 4 == 0 && keys[0] == 0;
    // "0 0 0 0 200 0 10 0" gives one key at 0 without an offset and one at 200 with the offset 0
    // 10 0. The loop ends at the first time that does not rise.
    for (std::size_t k = 0; rising && k < keys.size(); k += 4) {
        ModelKey key;
        key.time = keys[k];
        std::copy(keys.begin() + static_cast<std::ptrdiff_t>(k) + 1, keys.begin() + static_cast<std::ptrdiff_t>(k) + 4,
                  key.offset);
        // Compared with the key added in the round before; two keys at the same time are refused
        // too.
        rising = clip.keys.empty() || key.time > clip.keys.back().time;
        clip.keys.push_back(key);
    }
    if (!rising) {
        errors.push_back(source.Where(checked.Find("keys")->line,
                                      "a clip's keys are two or more of time x y z, the times rising from 0"));
        return;
    }
    // Only a complete clip reaches the model; each fault above returns before this.
    model.clips.push_back(std::move(clip));
}

} // namespace

// Reads a model made of boxes that hang on bones, together with the clips that move the bones.
// Parts and clips refer to bones before them in the source. The model is kept only when its source
// has no fault at all, and takes its name from the file.
bool ContentSources::ReadModel(const SourceText& source, const std::string& name, std::vector<std::string>& errors)
{
    const std::size_t before = errors.size();
    if (!SourceText::IsName(name)) {
        errors.push_back(source.Where(0, "a model's file name (\"" + name +
                                             "\") is lower-case letters, digits and '_', from a letter"));
        return false;
    }
    static const std::vector<Rule> boneRules = {{"node", Type::Text, true, false}, {"at", Type::Integers, true, false}};
    static const std::vector<Rule> partRules = {{"bone", Type::Name, true, false},
                                                {"box", Type::Integers, true, false},
                                                {"colour", Type::Integer, true, false}};
    Model model;
    model.name = name;
    model.origin = source.Where(1, "");
    std::set<std::string> names;
    // The nodes' names are checked apart from the section names, because a bone's name in the
    // source and its node in the game are two different things.
    std::set<std::string> nodes;
    for (const SourceText::Section& section : source.Sections()) {
        if (!Admit(source, section, {"bone", "part", "clip"}, "a model", names, errors))
            continue;
        if (section.kind == "clip") {
            // Gets the models read so far, as a clip's name must be unique among all of them.
            ReadModelClip(source, section, models, model, errors);
            continue;
        }
        if (section.kind == "bone") {
            const Checked checked(source, section, boneRules, errors);
            if (!checked.Good())
                continue;
            ModelBone bone;
            bone.name = section.name;
            bone.node = checked.Text("node");
            const std::vector<std::int32_t> at = checked.Integers("at");
            // The type does not say how many numbers there are, and three are copied below.
            if (at.size() != 3) {
                errors.push_back(source.Where(checked.Find("at")->line, "a bone stands at a point x y z"));
                continue;
            }
            std::copy(at.begin(), at.end(), bone.at);
            // The game finds a bone by its node's name: two of one name would
            // hide the second.
            if (bone.node.empty() || !nodes.insert(bone.node).second) {
                // Both faults share the message: an empty name is refused before it is put into
                // the set.
                errors.push_back(source.Where(checked.Find("node")->line,
                                              "the node \"" + bone.node + "\" is empty or named twice"));
                continue;
            }
            model.bones.push_back(bone);
            continue;
        }
        const Checked checked(source, section, partRules, errors);
        if (!checked.Good())
            continue;
        ModelPart part;
        part.name = section.name;
        // Looked up in the bones read so far, so a part cannot stand before its bone.
        const std::string bone = checked.Find("bone")->value;
        const auto carrier = std::find_if(model.bones.begin(), model.bones.end(),
                                          [&](const ModelBone& b) { return b.name == bone; });
        if (carrier == model.bones.end()) {
            errors.push_back(source.Where(checked.Find("bone")->line, "no bone \"" + bone + "\" is given before the part"));
            continue;
        }
        // The bone's place in the list is what the part keeps.
        part.bone = static_cast<std::size_t>(carrier - model.bones.begin());
        if (!ParseBox(checked.Integers("box"), part.box)) {
            errors.push_back(source.Where(checked.Find("box")->line,
                                          "a box is x0 y0 z0 x1 y1 z1, each low end below its high end"));
            continue;
        }
        part.colour = static_cast<std::uint32_t>(checked.Integer("colour", 0));
        // The top byte is the opacity and must be full: 0xFF8040C0 passes, 0x8040C0 does not.
        if ((part.colour >> 24) != 0xFF) {
            errors.push_back(source.Where(checked.Find("colour")->line, "a part's colour is opaque, 0xFFRRGGBB"));
            continue;
        }
        model.parts.push_back(part);
    }
    // A model of bones alone would have nothing to draw. The question is put only when no other
    // fault could explain the missing parts.
    if (errors.size() == before && model.parts.empty())
        errors.push_back(source.Where(0, "a model has one part or more"));
    if (errors.size() != before)
        return false;
    // The list is in the order of the file names, and the model can now be found by FindModel.
    models.push_back(std::move(model));
    return true;
}

// Null when no model has the name. The pointer leads into the list of models and is good only
// until another model is added, so Read asks after all of them are read.
const ContentSources::Model* ContentSources::FindModel(const std::string& name) const
{
    const auto found = std::find_if(models.begin(), models.end(), [&](const Model& m) { return m.name == name; });
    return found == models.end() ? nullptr : &*found;
}
