/*
 * Loads a sound pack from XML into the plain records behind m_data and answers lookups from them
 * by index or by label. LoadXML reads groups and banks first, then sounds, which take indices and
 * defaults from them, then events, which find their sounds through the label index. The label
 * overloads turn a label into an index and pass it on, with -1 for an unknown one, which the index
 * overloads reject. Most getters lend pointers into the records, so a new load or the end of the
 * pack invalidates them. Picking from an event changes its history, position and cool-down;
 * ResetEvent puts these back.
 */
#include "tymp_soundpack_xml.h"

#include "tymp_engine.h"
#include "tymp_engine_internal.h"
#include "tymp_file_system_interface.h"
#include "tymp_memory.h"
#include "tymp_new.h"
#include "tymp_soundpack_data.h"
#include "tymp_soundpack_text_check.h"
#include "tymp_utils.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace tymp {

// The pieces point into this object's own text buffer, so they hold until the next Set. Empty
// pieces are kept: "a,,b" gives "a", "" and "b", one more piece than there are commas. A null or
// empty value gives no pieces at all.
void PackCustomParams::Set(const char* value)
{
    text.clear();
    pieces.clear();
    if (!value || !*value)
        return;
    // The extra byte copies the terminating NUL, which ends the last piece; the commas overwritten
    // below end the others.
    text.assign(value, value + std::strlen(value) + 1);
    char* piece = text.data();
    pieces.push_back(piece);
    for (char* c = piece; *c; ++c) {
        if (*c == ',') {
            *c = '\0';
            pieces.push_back(c + 1);
        }
    }
}

namespace {

// Largest pack file read; anything bigger is refused before allocation.
constexpr std::int32_t kMaxPackBytes = 64 << 20;

// Numbers in pack files are written in the C locale whatever the user's is;
// TinyXML reads them with sscanf, so the thread's locale is switched while a
// pack is read.
class ScopedCLocale {
public:
    ScopedCLocale()
    {
        // Created once and kept for the life of the process, since a thread may still be using it.
        // If it cannot be created, m_previous stays null and the destructor leaves the locale
        // alone.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        m_previous = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    }
    ~ScopedCLocale()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

// atoi without its undefined overflow: the value is held to the int range.
std::int32_t ToInt(const char* text)
{
    // strtol stops at the first character that is no digit, so "12.5" gives 12 and a text without
    // a number gives 0. Where long is 64 bits wide, "3000000000" is held to INT_MAX.
    errno = 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return std::int32_t(value);
}

// Splits text at any of the separators, skipping empty pieces.
std::vector<std::string> Split(const char* text, const char* separators)
{
    // With the separators " ,", the text "a, b" gives "a" and "b": strspn steps over the whole run
    // of separators, strcspn measures the piece after it. Separators at the end of the text leave
    // a length of 0, which adds nothing.
    std::vector<std::string> pieces;
    const char* c = text;
    while (*c) {
        std::size_t gap = std::strspn(c, separators);
        c += gap;
        std::size_t length = std::strcspn(c, separators);
        if (length)
            pieces.emplace_back(c, length);
        c += length;
    }
    return pieces;
}

// A missing attribute or one that is not a number leaves the field as it was, so the caller's
// value serves as the default.
void ReadInt(const TiXmlElement* e, const char* name, std::int32_t* field)
{
    int value = 0;
    if (e->QueryIntAttribute(name, &value) == TIXML_SUCCESS)
        *field = value;
}

// A number as written. Values that are not finite in single precision (NaN,
// infinities, numbers beyond its range) leave the field as it was, so they
// never reach the engine.
bool ReadFloat(const TiXmlElement* e, const char* name, float* value)
{
    double d = 0.0;
    if (e->QueryDoubleAttribute(name, &d) != TIXML_SUCCESS || !std::isfinite(d) || std::fabs(d) > FLT_MAX)
        return false;
    *value = float(d);
    return true;
}

// ReadFloat leaves its output alone on failure, so the field keeps the default or the value
// inherited from a group.
void ReadNumber(const TiXmlElement* e, const char* name, float* field)
{
    float value = 0.0f;
    if (ReadFloat(e, name, &value))
        *field = value;
}

// Decibels to a linear factor, 10^(d / 20).
void ReadDecibels(const TiXmlElement* e, const char* name, float* field)
{
    // 0 dB gives exactly 1, 20 dB gives 10 and -20 dB gives 0.1. A finite but huge input such as
    // 1000 dB overflows to infinity in the power, hence the second check before the field is
    // written.
    float d = 0.0f;
    if (!ReadFloat(e, name, &d))
        return;
    float linear = std::pow(10.0f, d * 0.05f);
    if (std::isfinite(linear))
        *field = linear;
}

// Cents to a pitch ratio, 2^(c / 1200).
void ReadCents(const TiXmlElement* e, const char* name, float* field)
{
    // 1200 cents double the pitch, giving 2, and -1200 halve it, giving 0.5; the factor is 1/1200.
    // As with decibels, a result that overflows leaves the field unchanged.
    float c = 0.0f;
    if (!ReadFloat(e, name, &c))
        return;
    float ratio = std::pow(2.0f, c * 0.00083333335f);
    if (std::isfinite(ratio))
        *field = ratio;
}

// The first character of a text attribute; -1 when absent.
int FirstChar(const TiXmlElement* e, const char* name)
{
    // An empty attribute gives 0, the terminating NUL, and not -1. Callers that test only for -1
    // therefore treat it as present: enable="" leaves a group enabled, and loop="" turns looping
    // off.
    const char* text = e->Attribute(name);
    return text ? static_cast<unsigned char>(text[0]) : -1;
}

// Unlike the number readers, this overwrites the field with an empty text when the attribute is
// missing.
void ReadText(const TiXmlElement* e, const char* name, std::string* field)
{
    const char* text = e->Attribute(name);
    *field = text ? text : "";
}

// Whole, case-sensitive keyword match; any other text leaves the field.
template <typename T>
void ReadKeyword(const TiXmlElement* e, const char* name, const char* const* keywords, const int* codes,
                 std::size_t count, T* field)
{
    // keywords and codes are parallel arrays, and count must not exceed the length of either.
    const char* text = e->Attribute(name);
    if (!text)
        return;
    for (std::size_t i = 0; i < count; ++i) {
        if (std::strcmp(text, keywords[i]) == 0) {
            *field = T(codes[i]);
            return;
        }
    }
}

// Each word table is paired by position with the code table after it, and the entry counts are
// written out in the ReadKeyword calls. A new word needs a code at the same place and a larger
// count there. Two words may share a code, as "pcm" and "adpcm" do.
const char* const kFormatWords[] = {"pcm", "adpcm", "ogg", "mpc8", "mpc", "vud", "bcwav"};
const int kFormatCodes[] = {1, 1, 2, 3, 3, 4, 5};
const char* const kLoadingWords[] = {"none", "load to ram", "load and decode"};
const int kLoadingCodes[] = {0, 1, 2};
const char* const kBehaviourWords[] = {"steal oldest", "steal lowest priority", "steal low. prio. or old. same prio",
                                       "steal quietest"};
const int kBehaviourCodes[] = {0, 1, 2, 3};
const char* const kEventWords[] = {"random", "playlist", "pl_random"};
const int kEventCodes[] = {0, 1, 2};
const char* const kCoolDownWords[] = {"time", "plays"};
const int kCoolDownCodes[] = {0, 1};

// Used to build a file name for a sound that gives none; the codes are those of kFormatCodes. A
// format that was not recognised stays at -1 and gets no extension.
const char* Extension(std::int32_t format)
{
    switch (format) {
    case 1:
        return ".wav";
    case 2:
        return ".ogg";
    case 3:
        return ".mpc";
    case 4:
        return ".vud";
    case 5:
        return ".bcwav";
    default:
        return nullptr;
    }
}

// First records by name, without regard to case: what "parent", "bank" and
// "group" refer to.
typedef std::map<std::string, std::int32_t, CaseInsensitiveLess> NameIndex;

// The index of the first record named text; 0 when none is or text is null.
std::int32_t Find(const NameIndex& names, const char* text)
{
    // The fallback to 0 means that an unknown name refers to the first record, just as that
    // record's own name does; callers cannot tell the two apart.
    if (!text)
        return 0;
    auto found = names.find(text);
    return found == names.end() ? 0 : found->second;
}

// The records of one section: its first child element named `child` and every
// element sibling after it. At most "size" of them are read; a negative size
// counts as 0 and one above the number of elements present is limited to it.
std::vector<const TiXmlElement*> SectionElements(TiXmlHandle root, const char* section, const char* child)
{
    // The pointers belong to the parsed document and are valid only while it exists. A section
    // without a "size" yields nothing; with size="10" and three elements present, three are
    // returned.
    std::vector<const TiXmlElement*> elements;
    const TiXmlElement* sectionElement = root.FirstChildElement(section).ToElement();
    if (!sectionElement)
        return elements;
    int size = 0;
    sectionElement->QueryIntAttribute("size", &size);
    if (size <= 0)
        return elements;
    for (const TiXmlElement* e = sectionElement->FirstChildElement(child);
         e && elements.size() < std::size_t(size); e = e->NextSiblingElement())
        elements.push_back(e);
    return elements;
}

// Fields start at the defaults of PackGroup and change only where an attribute is present and
// usable, apart from bus and name, which become empty when missing. The parent is looked up among
// the groups already entered by LoadXML, so the first group finds none and gets 0.
void ReadGroup(const TiXmlElement* e, const NameIndex& earlierGroups, PackGroup* g)
{
    int c = FirstChar(e, "mode3d");
    if (c != -1)
        g->mode3d = c == 'y' ? 1 : (c == 'r' ? 2 : 0);
    ReadText(e, "bus", &g->bus);
    ReadText(e, "name", &g->name);
    // Only groups read before this one can be parents.
    g->parent = Find(earlierGroups, e->Attribute("parent"));
    ReadDecibels(e, "gain", &g->gain);
    // Only a lower-case 'n' at the start disables the group; any other text, "No" included,
    // enables it.
    c = FirstChar(e, "enable");
    if (c != -1)
        g->enabled = c == 'n' ? 0 : 1;
    ReadNumber(e, "refdistance", &g->refDistance);
    ReadNumber(e, "maxdistance", &g->maxDistance);
    ReadNumber(e, "rolloff", &g->rolloff);
    ReadDecibels(e, "basegain", &g->baseGain);
    ReadDecibels(e, "mingainmod", &g->minGainMod);
    ReadDecibels(e, "maxgainmod", &g->maxGainMod);
    ReadCents(e, "basepitch", &g->basePitch);
    ReadNumber(e, "minpitchmod", &g->minPitchMod);
    ReadNumber(e, "maxpitchmod", &g->maxPitchMod);
    c = FirstChar(e, "killonresume");
    if (c != -1)
        g->killOnResume = c == 'n' ? 0 : 1;
    ReadNumber(e, "fadeonplay", &g->fadeOnPlay);
    ReadNumber(e, "fadeonstop", &g->fadeOnStop);
}

void ReadBank(const TiXmlElement* e, const NameIndex& earlierBanks, PackBank* b)
{
    ReadText(e, "label", &b->label);
    // ReadInt works on signed values, so the limit makes a round trip through one. The default
    // 0x7FFFFFFF is the largest that fits and survives unchanged when the attribute is missing.
    std::int32_t maximum = std::int32_t(b->maxPlaybacks);
    ReadInt(e, "maxplaybacks", &maximum);
    b->maxPlaybacks = std::uint32_t(maximum);
    ReadInt(e, "threshold", &b->threshold);
    ReadKeyword(e, "behaviour", kBehaviourWords, kBehaviourCodes, 4, &b->behaviour);
    b->parent = Find(earlierBanks, e->Attribute("parent"));
    int priority = 0;
    // Whether a priority was written is kept apart from its value, because 0 is both a valid
    // priority and the default.
    b->hasPriority = e->QueryIntAttribute("priority", &priority) == TIXML_SUCCESS ? 1 : 0;
    if (b->hasPriority)
        b->priority = priority;
}

// Each setting shared with groups is first copied from the sound's group and then overwritten by
// the sound's own attribute, so the copying lines must stay ahead of the reading lines. Groups and
// banks have to be complete before the first call.
void ReadSound(const TiXmlElement* e, SoundPackData& pack, const NameIndex& banks, const NameIndex& groups,
               std::int32_t index)
{
    // A pack without groups gives its sounds the defaults of the group table.
    static const PackGroup kDefaultGroup;
    PackSound& s = pack.sounds[std::size_t(index)];
    ReadText(e, "label", &s.label);
    s.bank = Find(banks, e->Attribute("bank"));
    s.group = Find(groups, e->Attribute("group"));
    // Find returns 0 or an index taken from the table itself, so s.group is in range whenever the
    // pack has a group. Only the empty table needs the stand-alone default.
    const PackGroup& g = pack.groups.empty() ? kDefaultGroup : pack.groups[std::size_t(s.group)];

    ReadInt(e, "priority", &s.priority);
    int c = FirstChar(e, "loop");
    if (c != -1)
        s.loop = (c == 'y' || c == 'Y') ? 1 : 0;
    ReadKeyword(e, "format", kFormatWords, kFormatCodes, 7, &s.format);
    ReadKeyword(e, "loadingflags", kLoadingWords, kLoadingCodes, 3, &s.loadingMode);

    // Needs the label and format read above: label "shot" with format "ogg" and no filename
    // becomes "shot.ogg". With neither a filename nor a known format the name stays absent.
    const char* fileName = e->Attribute("filename");
    if (fileName)
        s.fileName.Set(fileName);
    else if (const char* extension = Extension(s.format))
        s.fileName.Set((s.label + extension).c_str());

    // An empty bus attribute counts as given and replaces the group's bus; only a missing one
    // inherits it.
    const char* bus = e->Attribute("bus");
    s.bus = bus ? bus : g.bus;

    // A first letter other than 'y', 'r' or 'n' keeps the group's mode, whereas in ReadGroup any
    // other letter means mode 0.
    s.mode3d = g.mode3d;
    c = FirstChar(e, "mode3d");
    if (c == 'y')
        s.mode3d = 1;
    else if (c == 'r')
        s.mode3d = 2;
    else if (c == 'n')
        s.mode3d = 0;

    s.refDistance = g.refDistance;
    s.maxDistance = g.maxDistance;
    s.rolloff = g.rolloff;
    s.baseGain = g.baseGain;
    s.minGainMod = g.minGainMod;
    s.maxGainMod = g.maxGainMod;
    ReadNumber(e, "refdistance", &s.refDistance);
    ReadNumber(e, "maxdistance", &s.maxDistance);
    ReadNumber(e, "rolloff", &s.rolloff);
    ReadDecibels(e, "basegain", &s.baseGain);
    ReadDecibels(e, "mingainmod", &s.minGainMod);
    ReadDecibels(e, "maxgainmod", &s.maxGainMod);
    // Computed last, from the final values, so modulation inherited from the group counts too. The
    // exact comparison with 1 works because 0 dB converts to exactly 1.
    s.gainModulation = (s.minGainMod != 1.0f || s.maxGainMod != 1.0f) ? 1 : 0;

    s.basePitch = g.basePitch;
    s.minPitchMod = g.minPitchMod;
    s.maxPitchMod = g.maxPitchMod;
    ReadCents(e, "basepitch", &s.basePitch);
    ReadNumber(e, "minpitchmod", &s.minPitchMod);
    ReadNumber(e, "maxpitchmod", &s.maxPitchMod);
    // Pitch limits are kept as written, without conversion from cents, so here the neutral value
    // is 0 and not 1.
    s.pitchModulation = (s.minPitchMod != 0.0f || s.maxPitchMod != 0.0f) ? 1 : 0;

    s.killOnResume = g.killOnResume;
    c = FirstChar(e, "killonresume");
    if (c != -1)
        s.killOnResume = c == 'n' ? 0 : 1;
    s.fadeOnPlay = g.fadeOnPlay;
    s.fadeOnStop = g.fadeOnStop;
    ReadNumber(e, "fadeonplay", &s.fadeOnPlay);
    ReadNumber(e, "fadeonstop", &s.fadeOnStop);

    s.custom.Set(e->Attribute("customparam"));

    // Of two equal labels the later sound is the one found by label.
    pack.labelIndex[s.label] = index;
}

// Without an engine the draw is 0: random events then take the first available sound, and a chance
// above 0 passes its test.
std::int32_t Draw()
{
    TympEngine* engine = TympEngine::GetTympEngine();
    TympEngineInternal* internal = engine ? engine->GetInternal() : nullptr;
    return internal ? internal->GetRandomSource().Next() : 0;
}

// Where a playlist starts: anywhere for one from a random start, else at the
// end so that the first request wraps to the first sound.
void SetStartPosition(PackEvent& event)
{
    std::int32_t count = std::int32_t(event.sounds.size());
    // The test of count avoids a remainder by zero for an event without sounds. For the other
    // types, position equal to count is what GetNextEventSound wraps to 0.
    if (event.type == 2)
        event.position = count ? Draw() % count : 0;
    else
        event.position = count;
}

// The order of reading matters: the history depth is limited by the number of sounds found, and
// the start position depends on both type and sounds. Labels that match no sound are dropped. A
// label listed twice is kept twice, which makes a random event pick it more often.
void ReadEvent(const TiXmlElement* e, SoundPackData& pack, PackEvent* ev)
{
    ReadText(e, "label", &ev->label);
    ReadKeyword(e, "type", kEventWords, kEventCodes, 3, &ev->type);
    if (const char* value = e->Attribute("value")) {
        for (const std::string& label : Split(value, " ,")) {
            auto found = pack.labelIndex.find(label);
            if (found != pack.labelIndex.end())
                ev->sounds.push_back(found->second);
        }
    }
    if (const char* params = e->Attribute("params")) {
        std::vector<std::string> numbers = Split(params, " ;");
        if (!numbers.empty()) {
            // The first number is the history depth, the second the chance in percent. For an
            // event with two sounds, "3;150" gives a depth of 2 and a chance of 100.
            std::int32_t depth = ToInt(numbers[0].c_str());
            std::int64_t count = std::int64_t(ev->sounds.size());
            ev->historyDepth = std::uint16_t(depth < count ? depth : count);
        }
        if (numbers.size() > 1) {
            std::int32_t chance = ToInt(numbers[1].c_str());
            ev->chance = std::int16_t(chance > 100 ? 100 : (chance < INT16_MIN ? INT16_MIN : chance));
        }
    }
    ReadNumber(e, "cooldownvalue", &ev->coolDownValue);
    ReadKeyword(e, "cooldowntype", kCoolDownWords, kCoolDownCodes, 2, &ev->coolDownType);
    ev->custom.Set(e->Attribute("customparam"));
    SetStartPosition(*ev);
}

void ReadConfig(TiXmlHandle root, SoundPackData& pack)
{
    const TiXmlElement* config = root.FirstChildElement("config").ToElement();
    if (!config)
        return;
    if (const char* version = config->Attribute("apiversion")) {
        // Up to three numbers separated by dots; missing parts are 0.
        std::int32_t parts[3] = {0, 0, 0};
        // ToInt stops at the dot and strchr then finds the next part, so "1.2" becomes 1, 2, 0;
        // anything after a third part is ignored.
        const char* part = version;
        for (int i = 0; i < 3 && part; ++i) {
            parts[i] = ToInt(part);
            part = std::strchr(part, '.');
            if (part)
                ++part;
        }
        std::memcpy(pack.apiVersion, parts, sizeof parts);
    }
    if (const char* text = config->Attribute("console"))
        pack.console.Set(text);
    if (const char* text = config->Attribute("nameofgame"))
        pack.gameName.Set(text);
    if (const char* text = config->Attribute("descriptorversion"))
        pack.descriptorVersion.Set(text);
}

// The clock is left in place, so one set before a load still serves afterwards.
void Empty(SoundPackData& pack)
{
    pack.sounds.clear();
    pack.groups.clear();
    pack.banks.clear();
    pack.events.clear();
    pack.labelIndex.clear();
}

// A file name the audio file system may open: relative, and never climbing
// out of the folder it is resolved in.
bool StaysInsideItsFolder(const char* name)
{
    if (!name)
        return true;
    if (name[0] == '/')
        return false;
    // depth counts the folders entered so far. "a/../b.ogg" goes 1, 0, 1 and is accepted;
    // "a/../../b.ogg" goes 1, 0, -1 and is refused at the second "..", even if later parts would
    // lead back in. A missing name is accepted, as it names no file.
    std::int32_t depth = 0;
    for (const std::string& part : Split(name, "/")) {
        if (part == "..") {
            if (--depth < 0)
                return false;
        } else if (part != ".") {
            ++depth;
        }
    }
    return true;
}
}

// m_data stays null if the allocation fails. The object can still be used: its counts are then 0
// and its lookups fail.
TympSoundPackXML::TympSoundPackXML()
{
    m_data = TympNew<SoundPackData>("TympSoundPackXML");
    if (m_data)
        m_data->clock = &GetTime;
}

TympSoundPackXML::TympSoundPackXML(const char* path) : TympSoundPackXML()
{
    // The result is dropped here, so a caller who needs to know whether the file could be read has
    // to call LoadXML directly.
    LoadXML(path);
}

TympSoundPackXML::~TympSoundPackXML()
{
    TympDelete(m_data);
}

// Only time-based cool-downs read the clock; its values are compared with cooldownvalue and so
// must be in the same unit. Null brings back GetTime.
void TympSoundPackXML::SetClock(double (*clock)())
{
    if (m_data)
        m_data->clock = clock ? clock : &GetTime;
}

// False means the file could not be opened, sized or read. A file that was read but does not parse
// gives true and a pack without records, so callers who care must look at the counts. The old
// records are dropped before anything else, even when the load then fails.
bool TympSoundPackXML::LoadXML(const char* path)
{
    if (!m_data)
        return false;
    SoundPackData& pack = *m_data;
    Empty(pack);

    FileSystemInterface* fileSystem = FileSystemInterface::GetInstance();
    if (!fileSystem || !path)
        return false;
    FileInterface* file = fileSystem->OpenFile(path, TYMP_FILE_RB);
    if (!file)
        return false;
    // A failed seek or tell (-1) or an outsized file is refused before anything
    // is allocated for it.
    std::int32_t size = -1;
    if (file->Seek(0, TYMP_SEEK_END) == 0)
        size = file->Tell();
    if (size <= 0 || size > kMaxPackBytes || file->Seek(0, TYMP_SEEK_SET) != 0) {
        fileSystem->CloseFile(file);
        return false;
    }
    // One byte more than the file holds, for the NUL that TiXmlDocument::Parse needs to find the
    // end.
    char* buffer = static_cast<char*>(TYMP_ALLOC(std::size_t(size) + 1, "LoadXML"));
    if (!buffer) {
        fileSystem->CloseFile(file);
        return false;
    }
    buffer[size] = '\0';
    // The whole file is requested as a single block, so a result other than 1 is taken as an
    // incomplete read.
    std::int32_t blocks = file->Read(buffer, size, 1);
    fileSystem->CloseFile(file);
    if (blocks != 1) {
        TympFree(buffer);
        return false;
    }

    // Must stay alive until the last record is read: TinyXML keeps attributes as text and converts
    // them when they are queried, not in Parse.
    ScopedCLocale cLocale;
    // Texts nested too deeply or too wide for the parser count as not parsing.
    if (!SoundPackTextCheck::IsParsable(buffer, std::size_t(size))) {
        TympFree(buffer);
        return true;
    }
    TiXmlDocument document;
    document.Parse(buffer);
    // TinyXML has copied names and values into its own strings, so the buffer is no longer needed.
    TympFree(buffer);
    if (document.Error())
        return true;

    // A TiXmlHandle passes null along, so a document without this root simply yields no config and
    // empty sections.
    TiXmlHandle root = TiXmlHandle(&document).FirstChildElement("soundpack");
    ReadConfig(root, pack);

    // emplace does not replace an existing entry, so of groups "Music" and "music" the first is
    // the one referred to. Entering a group only after it is read keeps it from being its own
    // parent by name.
    NameIndex groupNames;
    std::vector<const TiXmlElement*> elements = SectionElements(root, "groups", "group");
    // The table gets its final size before it is filled, so references to its records stay valid
    // while they are read.
    pack.groups.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        ReadGroup(elements[i], groupNames, &pack.groups[i]);
        groupNames.emplace(pack.groups[i].name, std::int32_t(i));
    }

    NameIndex bankLabels;
    elements = SectionElements(root, "banks", "bank");
    pack.banks.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        ReadBank(elements[i], bankLabels, &pack.banks[i]);
        bankLabels.emplace(pack.banks[i].label, std::int32_t(i));
    }

    elements = SectionElements(root, "sounds", "sound");
    pack.sounds.resize(elements.size());
    // ReadSound also fills the label index, which the events read next depend on.
    for (std::size_t i = 0; i < elements.size(); ++i)
        ReadSound(elements[i], pack, bankLabels, groupNames, std::int32_t(i));

    elements = SectionElements(root, "events", "event");
    pack.events.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        ReadEvent(elements[i], pack, &pack.events[i]);
    return true;
}

// The texts are lent, not copied, and are null where the file did not give them.
bool TympSoundPackXML::GetPackInfo(SoundPackInfo* info) const
{
    if (!m_data || !info)
        return false;
    info->apiVersionMajor = m_data->apiVersion[0];
    info->apiVersionMinor = m_data->apiVersion[1];
    info->apiVersionPatch = m_data->apiVersion[2];
    info->gameName = m_data->gameName.Get();
    info->console = m_data->console.Get();
    info->descriptorVersion = m_data->descriptorVersion.Get();
    return true;
}

// These counts are 0 when m_data is null, so a range check against them also protects the access
// to m_data in the index-based methods.
std::int32_t TympSoundPackXML::GetSoundCount() const { return m_data ? std::int32_t(m_data->sounds.size()) : 0; }
std::int32_t TympSoundPackXML::GetGroupCount() const { return m_data ? std::int32_t(m_data->groups.size()) : 0; }
std::int32_t TympSoundPackXML::GetBankCount() const { return m_data ? std::int32_t(m_data->banks.size()) : 0; }
std::int32_t TympSoundPackXML::GetEventCount() const { return m_data ? std::int32_t(m_data->events.size()) : 0; }

// Ignores case, and of equal labels finds the last sound. Events are also matched without regard
// to case, but groups and banks are matched exactly, and all three of those give the first match.
std::int32_t TympSoundPackXML::GetSoundIndex(const char* label) const
{
    if (!m_data || !label)
        return -1;
    auto found = m_data->labelIndex.find(label);
    return found == m_data->labelIndex.end() ? -1 : found->second;
}

bool TympSoundPackXML::GetSoundLabel(std::int32_t index, const char** label) const
{
    if (!label || index < 0 || index >= GetSoundCount())
        return false;
    *label = m_data->sounds[std::size_t(index)].label.c_str();
    return true;
}

bool TympSoundPackXML::GetDataSourceInfo(std::int32_t index, DataSourceInfo* info) const
{
    if (!info || index < 0 || index >= GetSoundCount())
        return false;
    // In a const method only the pointer m_data is const, not the records behind it; this allows
    // the plain reference that Array() requires.
    PackSound& s = m_data->sounds[std::size_t(index)];
    const char* fileName = s.fileName.Get();
    // The check happens on each request rather than at load, so a sound with a refused name still
    // keeps its index and its emitter settings.
    if (!StaysInsideItsFolder(fileName))
        return false;
    info->streamType = 1;
    info->streamParams = const_cast<char*>(fileName);
    info->decoderType = s.format;
    info->decoderParams = nullptr;
    info->loadingFlags = std::uint32_t(s.loadingMode);
    info->soundIndex = index;
    info->group = s.group;
    info->customParamCount = std::uint32_t(s.custom.Count());
    info->customParams = s.custom.Array();
    return true;
}

bool TympSoundPackXML::GetDataSourceInfo(const char* label, DataSourceInfo* info) const
{
    return GetDataSourceInfo(GetSoundIndex(label), info);
}

bool TympSoundPackXML::GetEmitterParams(std::int32_t index, EmitterParams* params) const
{
    if (!params || index < 0 || index >= GetSoundCount())
        return false;
    PackSound& s = m_data->sounds[std::size_t(index)];
    // Without an engine the call still succeeds; just the two translated indices stay at -1.
    TympEngine* engine = TympEngine::GetTympEngine();
    params->gain = s.baseGain;
    params->minGainModulation = s.minGainMod;
    params->maxGainModulation = s.maxGainMod;
    params->gainModulation = s.gainModulation;
    params->pitch = s.basePitch;
    params->minPitchModulation = s.minPitchMod;
    params->maxPitchModulation = s.maxPitchMod;
    params->pitchModulation = s.pitchModulation;
    params->loop = s.loop;
    // The engine's indices for the pack's names; -1 where the engine or the
    // pack has no such record.
    params->group = -1;
    // s.group is 0 even in a pack without groups, so the size check is what keeps an empty table
    // from being read. The index is translated by name because the engine numbers groups on its
    // own.
    if (engine && std::size_t(s.group) < m_data->groups.size())
        params->group = engine->GetGroupIndex(m_data->groups[std::size_t(s.group)].name.c_str());
    params->priorityBank = -1;
    if (engine && std::size_t(s.bank) < m_data->banks.size())
        params->priorityBank = engine->GetPriorityBankIndex(m_data->banks[std::size_t(s.bank)].label.c_str());
    params->priority = s.priority;
    // Mode 0 gives positional 0 and relative 1, mode 1 gives 1 and 0, mode 2 gives 1 and 1.
    params->positional = s.mode3d != 0 ? 1 : 0;
    params->params3D.relative = s.mode3d == 1 ? 0 : 1;
    params->params3D.maxDistance = s.maxDistance;
    params->params3D.referenceDistance = s.refDistance;
    params->params3D.rolloffFactor = s.rolloff;
    params->busName = s.bus.c_str();
    params->killOnResume = s.killOnResume;
    params->fadeOnPlay = s.fadeOnPlay;
    params->fadeOnStop = s.fadeOnStop;
    params->soundIndex = index;
    params->userInfo = nullptr;
    params->callback = nullptr;
    params->callbackData = nullptr;
    params->customParamCount = std::uint32_t(s.custom.Count());
    params->customParams = s.custom.Array();
    return true;
}

bool TympSoundPackXML::GetEmitterParams(const char* label, EmitterParams* params) const
{
    return GetEmitterParams(GetSoundIndex(label), params);
}

namespace {
// Numbers count from 0, so "a,b" answers 0 and 1. Beyond that the caller's pointer is set to null,
// which keeps an old value from being taken for a result.
bool CustomParam(PackCustomParams& custom, std::int32_t number, const char** text)
{
    if (number < 0 || number >= custom.Count()) {
        *text = nullptr;
        return false;
    }
    *text = custom.pieces[std::size_t(number)];
    return true;
}
}

bool TympSoundPackXML::GetSoundCustomParam(std::int32_t index, std::int32_t number, const char** text) const
{
    if (!text)
        return false;
    if (index < 0 || index >= GetSoundCount()) {
        *text = nullptr;
        return false;
    }
    return CustomParam(m_data->sounds[std::size_t(index)].custom, number, text);
}

bool TympSoundPackXML::GetSoundCustomParam(const char* label, std::int32_t number, const char** text) const
{
    return GetSoundCustomParam(GetSoundIndex(label), number, text);
}

bool TympSoundPackXML::GetGroupInfo(std::int32_t index, GroupDesc* desc) const
{
    if (!desc || index < 0 || index >= GetGroupCount())
        return false;
    const PackGroup& g = m_data->groups[std::size_t(index)];
    desc->name = g.name.c_str();
    // This is the parent's index within the pack, not one looked up in the engine.
    desc->parent = g.parent;
    desc->volume = g.gain;
    desc->enabled = g.enabled;
    return true;
}

bool TympSoundPackXML::GetGroupInfo(const char* name, GroupDesc* desc) const
{
    return GetGroupInfo(GetGroupIndex(name), desc);
}

std::int32_t TympSoundPackXML::GetGroupIndex(const char* name) const
{
    if (!m_data || !name)
        return -1;
    for (std::size_t i = 0; i < m_data->groups.size(); ++i)
        if (m_data->groups[i].name == name)
            return std::int32_t(i);
    return -1;
}

bool TympSoundPackXML::GetBankInfo(std::int32_t index, PriorityBankDesc* desc) const
{
    if (!desc || index < 0 || index >= GetBankCount())
        return false;
    const PackBank& b = m_data->banks[std::size_t(index)];
    desc->name = b.label.c_str();
    desc->threshold = b.threshold;
    desc->maxPlaybacks = b.maxPlaybacks;
    desc->behaviour = b.behaviour;
    desc->parent = b.parent;
    desc->hasPriority = b.hasPriority;
    desc->priority = b.priority;
    return true;
}

bool TympSoundPackXML::GetBankInfo(const char* label, PriorityBankDesc* desc) const
{
    return GetBankInfo(GetBankIndex(label), desc);
}

std::int32_t TympSoundPackXML::GetBankIndex(const char* label) const
{
    if (!m_data || !label)
        return -1;
    for (std::size_t i = 0; i < m_data->banks.size(); ++i)
        if (m_data->banks[i].label == label)
            return std::int32_t(i);
    return -1;
}

std::int32_t TympSoundPackXML::GetEventIndex(const char* label) const
{
    if (!m_data || !label)
        return -1;
    for (std::size_t i = 0; i < m_data->events.size(); ++i)
        if (strcasecmp(m_data->events[i].label.c_str(), label) == 0)
            return std::int32_t(i);
    return -1;
}

bool TympSoundPackXML::GetEventInfo(std::int32_t index, EventInfo* info) const
{
    if (!info || index < 0 || index >= GetEventCount())
        return false;
    // sounds and soundCount describe what is available now. A random event's recent picks are
    // missing from them, and each pick or reset can change both, so they should be fetched again
    // afterwards.
    PackEvent& ev = m_data->events[std::size_t(index)];
    info->index = index;
    info->label = ev.label.c_str();
    info->sounds = ev.sounds.empty() ? nullptr : ev.sounds.data();
    info->soundCount = std::int32_t(ev.sounds.size());
    info->type = ev.type;
    info->historyDepth = ev.historyDepth;
    info->chance = ev.chance;
    info->coolDownValue = ev.coolDownValue;
    info->coolDownType = ev.coolDownType;
    info->customParamCount = ev.custom.Count();
    info->customParams = ev.custom.Array();
    return true;
}

bool TympSoundPackXML::GetEventInfo(const char* label, EventInfo* info) const
{
    return GetEventInfo(GetEventIndex(label), info);
}

// Gives -1 for an unknown event, which sets it apart from a known one with no sounds available,
// where the result is 0.
std::int32_t TympSoundPackXML::GetEventSoundCount(std::int32_t index) const
{
    if (index < 0 || index >= GetEventCount())
        return -1;
    return std::int32_t(m_data->events[std::size_t(index)].sounds.size());
}

std::int32_t TympSoundPackXML::GetEventSoundCount(const char* label) const
{
    return GetEventSoundCount(GetEventIndex(label));
}

bool TympSoundPackXML::GetEventCustomParam(std::int32_t index, std::int32_t number, const char** text) const
{
    if (!text)
        return false;
    if (index < 0 || index >= GetEventCount()) {
        *text = nullptr;
        return false;
    }
    return CustomParam(m_data->events[std::size_t(index)].custom, number, text);
}

bool TympSoundPackXML::GetEventCustomParam(const char* label, std::int32_t number, const char** text) const
{
    return GetEventCustomParam(GetEventIndex(label), number, text);
}

// True with *sound at -1 means the event exists but plays nothing this time, because of its
// cool-down, its chance or a type that was not recognised. False is for a bad argument or an event
// without sounds. Both gates are passed in order, cool-down first, before a sound is taken.
bool TympSoundPackXML::GetNextEventSound(std::int32_t index, std::int32_t* sound)
{
    if (!sound || index < 0 || index >= GetEventCount())
        return false;
    PackEvent& ev = m_data->events[std::size_t(index)];
    if (ev.sounds.empty())
        return false;
    *sound = -1;

    if (ev.coolDownType == 1) {
        // Counted in requests: one request passes, then value - 1 are refused.
        if (ev.coolDownState < 0.0)
            ev.coolDownState = 0.0;
        // With a value of 3 the unset state becomes 0, drops to -1, passes and is raised to 2. The
        // next two requests leave 1 and 0 and are refused; the one after reaches -1 and passes
        // again.
        ev.coolDownState -= 1.0;
        if (ev.coolDownState > double(ev.coolDownValue))
            ev.coolDownState = double(ev.coolDownValue);
        if (ev.coolDownState >= 0.0)
            return true;
        ev.coolDownState += double(ev.coolDownValue);
    } else {
        double now = m_data->clock();
        // The unset state lies so far back that the first request normally passes. With a value of
        // 2.5 and a pass at 10, a request at 12 is refused and one at 12.5 passes.
        float elapsed = float(now - ev.coolDownState);
        // The clock has gone back, for instance after SetClock changed it; the wait starts again
        // from now instead of lasting until the old time is reached.
        if (elapsed < 0.0f) {
            ev.coolDownState = now;
            elapsed = 0.0f;
        }
        if (elapsed < ev.coolDownValue)
            return true;
        ev.coolDownState = now;
    }

    // Remainders are at most 99, so a chance of 100 refuses nothing, while 30 refuses 30 to 99.
    // The cool-down has already been restarted by then, so a refusal here uses it up as well.
    if (Draw() % 100 >= ev.chance)
        return true;

    std::size_t count = ev.sounds.size();
    switch (ev.type) {
    case 0: {
        // The recent picks wait in the history, out of the available sounds,
        // until more than the history depth are waiting.
        std::size_t k = std::size_t(Draw()) % count;
        *sound = ev.sounds[k];
        ev.history.push_back(ev.sounds[k]);
        ev.sounds[k] = ev.sounds.back();
        ev.sounds.pop_back();
        // The second condition returns the oldest pick when the depth equals the number of sounds,
        // so the list is not left empty for the next request.
        if (ev.history.size() > ev.historyDepth || ev.sounds.empty()) {
            ev.sounds.push_back(ev.history.front());
            ev.history.pop_front();
        }
        return true;
    }
    case 1:
    case 2:
        // Covers both the start at the end of the list and the step past the last sound. Types 1
        // and 2 differ only in where SetStartPosition puts them; from there both play in order.
        if (ev.position < 0 || std::size_t(ev.position) >= count)
            ev.position = 0;
        *sound = ev.sounds[std::size_t(ev.position)];
        ++ev.position;
        return true;
    default:
        return true;
    }
}

bool TympSoundPackXML::GetNextEventSound(const char* label, std::int32_t* sound)
{
    return GetNextEventSound(GetEventIndex(label), sound);
}

bool TympSoundPackXML::ResetEvent(std::int32_t index)
{
    if (index < 0 || index >= GetEventCount())
        return false;
    PackEvent& ev = m_data->events[std::size_t(index)];
    // Waiting picks are appended, so a random event has its full set again but not necessarily in
    // file order.
    while (!ev.history.empty()) {
        ev.sounds.push_back(ev.history.front());
        ev.history.pop_front();
    }
    // Comes after the sounds are back, since the start position depends on their number. A type 2
    // event draws a new starting point.
    SetStartPosition(ev);
    ev.coolDownState = PackEvent::kCoolDownUnset;
    return true;
}

bool TympSoundPackXML::ResetEvent(const char* label)
{
    return ResetEvent(GetEventIndex(label));
}

// A sound's label wins over an event's equal one. For an event this takes a real pick, advancing
// its history or position; if the event plays nothing this time, sound is -1 and GetEmitterParams
// returns false.
bool TympSoundPackXML::GetEmitterParamsByName(const char* name, EmitterParams* params)
{
    if (!m_data || !name || !params)
        return false;
    std::int32_t sound = GetSoundIndex(name);
    if (sound < 0 && !GetNextEventSound(GetEventIndex(name), &sound))
        return false;
    return GetEmitterParams(sound, params);
}

// The pack's first bank replaces the engine's bank 0 and the rest are added in pack order. A
// failed add stops the loop, and banks entered up to then stay in the engine. A pack without banks
// succeeds and changes nothing.
bool TympSoundPackXML::RegisterPriorityBanks()
{
    if (!m_data)
        return false;
    TympEngine* engine = TympEngine::GetTympEngine();
    if (!engine)
        return false;
    for (std::int32_t i = 0; i < GetBankCount(); ++i) {
        PriorityBankDesc desc;
        GetBankInfo(i, &desc);
        if (i == 0)
            engine->SetPriorityBank(0, desc);
        else if (engine->AddPriorityBank(desc) == -1)
            return false;
    }
    return true;
}

// Works like RegisterPriorityBanks, group 0 included. Until the groups are known to the engine,
// GetEmitterParams has no matching engine group to find by name.
bool TympSoundPackXML::RegisterGroups()
{
    if (!m_data)
        return false;
    TympEngine* engine = TympEngine::GetTympEngine();
    if (!engine)
        return false;
    for (std::int32_t i = 0; i < GetGroupCount(); ++i) {
        GroupDesc desc;
        GetGroupInfo(i, &desc);
        if (i == 0)
            engine->SetGroup(0, desc);
        else if (engine->AddGroup(desc) == -1)
            return false;
    }
    return true;
}
}
