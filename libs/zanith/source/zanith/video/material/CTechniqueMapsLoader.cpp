/*
 * Turns an XML document of renderer, map, group and rule tags into an STechniqueMaps. load opens a
 * reader for a CParser, whose parse finds the root and feeds the tags to openElement and
 * closeElement, which collect drafts and defined ids. Only after the reading does resolveAll look
 * up the references, since one may stand before the id it names, and drop those that match
 * nothing. compile then turns the rest into indices into sorted name lists. The caller's result is
 * written only on success.
 */
#include "zanith/video/material/CTechniqueMapsLoader.h"

#include "zanith/core/patternMatching.h"
#include "zanith/io/IReadFile.h"
#include "zanith/io/IZanithXMLReader.h"
#include "zanith/os/Printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace zanith {
namespace video {

namespace {

const char* const RootName = "ZANITHTECHNIQUEMAPS";
const char* const RuntimeVersion = "0.0.2";

// The values index KindNames and m_open, and EK_COUNT doubles as the answer for an unknown tag. A
// new kind goes before EK_COUNT, with its tag at the same place in KindNames.
enum E_MAP_KIND
{
    EK_TOP,
    EK_RENDERER,
    EK_MAP,
    EK_GROUP,
    EK_RULE,
    EK_DEFAULT_GROUP,
    EK_COUNT
};
const char* const KindNames[EK_COUNT] = {"top", "renderer", "map", "group", "rule", "default_group"};

E_MAP_KIND techniqueMapsLoaderKindOf(const char* name)
{
    // Starts behind EK_TOP, so a tag named "top" is unknown. closeElement relies on this: the
    // bottom entry of the stack can never be matched and popped.
    for (int k = EK_RENDERER; k < EK_COUNT; ++k)
        if (std::strcmp(name, KindNames[k]) == 0)
            return static_cast<E_MAP_KIND>(k);
    return EK_COUNT;
}

// Id sets and references come in two kinds.
enum E_ID_KIND
{
    // The values index m_ids and the name lists in compile, so they must stay 0 and 1.
    EIK_MAP = 0,
    EIK_GROUP = 1
};

// A pattern value as stored: unescaped when it has escapes and no wildcard,
// otherwise as written.
struct SReference
{
    std::string Name;
    bool Wildcard = false;
    bool All = false; // exactly "*"
};

// All is set when "from" is exactly "*"; compile then leaves the From of the finished rule unset.
struct SRuleDraft
{
    bool All = false;
    std::string From;
    std::string To;
};

// Resolved takes the answer of resolve, and a negative one gets the group erased. A group without
// rules is kept.
struct SGroupDraft
{
    SReference Reference;
    std::int32_t Resolved = -1;
    std::vector<SRuleDraft> Rules;
};

// Unlike a group without rules, a map left without groups is dropped by resolveAll.
struct SMapDraft
{
    SReference Reference;
    std::int32_t Resolved = -1;
    std::vector<SGroupDraft> Groups;
};

struct SRendererDraft
{
    SReference Pattern;
    std::vector<SMapDraft> Maps;
};

// Serves one document only: parse adds to the stack, the ids and the drafts without clearing them
// first.
class CParser
{
public:
    explicit CParser(io::IZanithXMLReader<char, IReferenceCounted>* reader) : m_reader(reader) {}

    bool parse(std::unique_ptr<STechniqueMaps>& result);

private:
    // For the format attribute the hidden this is argument 1, which makes format argument 2.
    void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void logAs(const char* prefix, const char* format, ...) __attribute__((format(printf, 3, 4)));

    static SReference store(const char* value, std::uint32_t flags);
    // Reads a required pattern attribute; false (logged) when missing, empty or invalid.
    bool readPattern(const char* attribute, SReference& out);
    bool readIdOrReference(E_ID_KIND kind, SReference& out);

    bool openElement(const char* name);
    bool closeElement(const char* name, bool& done);
    void addMap(const SReference& map);
    void addGroup(const SReference& group);
    void readRule();

    // The count of matched ids (raising each one's references), 0 for all,
    // -1 for nothing.
    std::int32_t resolve(E_ID_KIND kind, const SReference& reference);
    void resolveAll();
    bool compile(std::unique_ptr<STechniqueMaps>& result) const;
    std::vector<std::uint16_t> indicesOf(const std::vector<std::string>& names, const SReference& reference) const;

    io::IZanithXMLReader<char, IReferenceCounted>* m_reader;
    std::vector<E_MAP_KIND> m_stack;
    // Open elements of each kind. A second one of the same kind is refused, so kinds may nest in
    // different orders but never within themselves.
    int m_open[EK_COUNT] = {};
    std::map<std::string, std::uint32_t> m_ids[2]; // name -> references
    std::vector<SRendererDraft> m_renderers;
    // An index, -1 outside a renderer. It stays valid when the vector grows, where a pointer might
    // not.
    int m_renderer = -1;
    int m_map = -1; // the open map of the current renderer
    // A map opened outside a renderer is parked here and added to each renderer opened inside it.
    // A group waits in the same way until a renderer and a map are both open.
    bool m_mapWaits = false;
    SReference m_waitingMap;
    bool m_groupWaits = false;
    SReference m_waitingGroup;
};

void CParser::log(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    // Longer messages are cut to 1023 characters.
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    const char* prefix = KindNames[m_stack.empty() ? EK_TOP : m_stack.back()];
    os::Printer::logf(3, "%s: %s", prefix, text);
}

// For resolve, which runs after the stack was set back to the top and can no longer tell the kind.
void CParser::logAs(const char* prefix, const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    char text[1024];
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    os::Printer::logf(3, "%s: %s", prefix, text);
}

SReference CParser::store(const char* value, std::uint32_t flags)
{
    SReference reference;
    reference.Wildcard = (flags & core::EPF_PATTERN_WILDCARD) != 0;
    reference.All = std::strcmp(value, "*") == 0;
    // A plain name is later compared character by character, so its escapes must go. A pattern
    // with a wildcard is handed to matchPattern and keeps them.
    if ((flags & core::EPF_PATTERN_ESCAPES) && !reference.Wildcard) {
        std::vector<char> buffer(std::strlen(value) + 1);
        if (core::unescapePattern(value, buffer.data()))
            reference.Name = buffer.data();
    } else {
        reference.Name = value;
    }
    return reference;
}

bool CParser::readPattern(const char* attribute, SReference& out)
{
    const char* value = m_reader->getAttributeValue(attribute);
    if (!value) {
        log("missing %s attribute", attribute);
        return false;
    }
    if (!*value) {
        log("empty %s attribute", attribute);
        return false;
    }
    const std::uint32_t flags = core::classifyPattern(value);
    if (!(flags & core::EPF_PATTERN_VALID)) {
        log("invalid pattern: \"%s\"", value);
        return false;
    }
    out = store(value, flags);
    return true;
}

// Only an element directly below the root can define an id, which also serves as its own
// reference. Deeper down an "id" attribute is not looked at and "ref" is required.
bool CParser::readIdOrReference(E_ID_KIND kind, SReference& out)
{
    // The root and this element: directly below the root.
    const char* id = m_stack.size() == 2 ? m_reader->getAttributeValue("id") : nullptr;
    if (!id)
        return readPattern("ref", out);
    if (!*id) {
        log("empty %s attribute", "id");
        return false;
    }
    const std::uint32_t flags = core::classifyPattern(id);
    if (!(flags & core::EPF_PATTERN_VALID)) {
        log("invalid pattern: \"%s\"", id);
        return false;
    }
    if (flags & core::EPF_PATTERN_WILDCARD) {
        log("id with wildcard character(s): \"%s\"", id);
        return false;
    }
    out = store(id, flags);
    // emplace leaves an existing entry alone, so a name defined twice stays one id. The count
    // rises only in resolve.
    m_ids[kind].emplace(out.Name, 0);
    return true;
}

void CParser::addMap(const SReference& map)
{
    std::vector<SMapDraft>& maps = m_renderers[m_renderer].Maps;
    // Only the last map is compared, which keeps document order: a, a, b, a gives a, b, a.
    if (maps.empty() || maps.back().Reference.Name != map.Name) {
        maps.emplace_back();
        maps.back().Reference = map;
    }
    // Has to be set before addGroup, which finds its map through m_map.
    m_map = static_cast<int>(maps.size()) - 1;
    // With group > renderer > map, the group waits through the renderer, and the map that opens
    // last pulls it in here.
    if (m_groupWaits)
        addGroup(m_waitingGroup);
}

void CParser::addGroup(const SReference& group)
{
    std::vector<SGroupDraft>& groups = m_renderers[m_renderer].Maps[m_map].Groups;
    if (groups.empty() || groups.back().Reference.Name != group.Name) {
        groups.emplace_back();
        groups.back().Reference = group;
    }
}

// A bad rule is logged and dropped while the load goes on. Nothing is stored until both attributes
// have passed.
void CParser::readRule()
{
    SRuleDraft rule;
    SReference to;
    for (const char* attribute : {"from", "to"}) {
        const char* value = m_reader->getAttributeValue(attribute);
        if (!value) {
            log("missing attribute \"%s\", ignoring rule", attribute);
            return;
        }
        const std::uint32_t flags = core::classifyPattern(value);
        if (!(flags & core::EPF_PATTERN_VALID)) {
            log("invalid pattern value for attribute \"%s\": \"%s\", ignoring rule", attribute, value);
            return;
        }
        const SReference stored = store(value, flags);
        if (attribute[0] == 'f') {
            rule.All = stored.All;
            rule.From = stored.Name;
        } else {
            // Only a message: the rule is kept, with the text as written.
            if (stored.Wildcard)
                log("\"to\" attribute with wildcard character(s): \"%s\"", value);
            rule.To = stored.Name;
        }
    }
    // The rule joins the newest group of the open map; openElement has made sure that there is
    // one.
    m_renderers[m_renderer].Maps[m_map].Groups.back().Rules.push_back(std::move(rule));
}

bool CParser::openElement(const char* name)
{
    const E_MAP_KIND kind = techniqueMapsLoaderKindOf(name);
    if (kind == EK_COUNT) {
        log("unknown tag - %s - bailing out", name);
        return false;
    }
    // Taken before the count goes up. The push comes ahead of the checks, so that their messages
    // carry this tag as prefix.
    const bool nested = m_open[kind] > 0;
    m_stack.push_back(kind);
    ++m_open[kind];
    if (nested) {
        log("%s within %s", name, name);
        return false;
    }
    switch (kind) {
    case EK_RENDERER: {
        SReference pattern;
        if (!readPattern("ref", pattern))
            return false;
        // Neighbouring renderer tags with the same pattern continue one draft, so their maps end
        // up in one block.
        if (m_renderers.empty() || m_renderers.back().Pattern.Name != pattern.Name) {
            m_renderers.emplace_back();
            m_renderers.back().Pattern = pattern;
        }
        m_renderer = static_cast<int>(m_renderers.size()) - 1;
        m_map = -1;
        // With map > renderer the map was opened first; each renderer inside it receives the map
        // here.
        if (m_mapWaits)
            addMap(m_waitingMap);
        return true;
    }
    case EK_MAP: {
        SReference map;
        if (!readIdOrReference(EIK_MAP, map))
            return false;
        if (m_renderer >= 0) {
            addMap(map);
        } else {
            m_waitingMap = map;
            m_mapWaits = true;
        }
        return true;
    }
    case EK_GROUP: {
        SReference group;
        if (!readIdOrReference(EIK_GROUP, group))
            return false;
        // With renderer > group > map there is a renderer but no map yet, so the group has to wait
        // for addMap.
        if (m_renderer >= 0 && m_map >= 0) {
            addGroup(group);
        } else {
            m_waitingGroup = group;
            m_groupWaits = true;
        }
        return true;
    }
    case EK_RULE:
        if (m_renderer < 0 || m_map < 0 || m_renderers[m_renderer].Maps[m_map].Groups.empty()) {
            log("misplaced rule tag");
            return false;
        }
        readRule();
        return true;
    case EK_DEFAULT_GROUP: {
        // At most one group id may exist, normally the "default" that parse puts in. Any map id,
        // or a second group id, means that definitions came first.
        if (!m_ids[EIK_MAP].empty() || m_ids[EIK_GROUP].size() > 1) {
            log("misplaced default group specification (should be first)");
            return false;
        }
        // The preset name gives way: with the id "base", the set then holds only "base".
        m_ids[EIK_GROUP].clear();
        SReference group;
        return readIdOrReference(EIK_GROUP, group);
    }
    default:
        return false;
    }
}

bool CParser::closeElement(const char* name, bool& done)
{
    // The root has no kind of its own, so it is tested first. Otherwise its end tag would count as
    // unknown.
    if (std::strcmp(name, RootName) == 0) {
        done = true;
        return true;
    }
    const E_MAP_KIND kind = techniqueMapsLoaderKindOf(name);
    if (kind == EK_COUNT) {
        log("closing unknown tag - %s - bailing out", name);
        return false;
    }
    if (m_stack.back() != kind) {
        log("expected closing %s, but got %s", KindNames[m_stack.back()], name);
        return false;
    }
    m_stack.pop_back();
    --m_open[kind];
    switch (kind) {
    case EK_RENDERER:
        m_renderer = -1;
        m_map = -1;
        break;
    // Only the map's own end stops the waiting. With two renderers inside one map, the end of the
    // first leaves m_mapWaits set, so the second gets the map too.
    case EK_MAP:
        m_map = -1;
        m_mapWaits = false;
        break;
    case EK_GROUP:
        m_groupWaits = false;
        break;
    default:
        break;
    }
    return true;
}

std::int32_t CParser::resolve(E_ID_KIND kind, const SReference& reference)
{
    std::map<std::string, std::uint32_t>& ids = m_ids[kind];
    if (reference.All) {
        // "*" uses each id, and compile keeps only ids with a count above zero, so all are raised.
        for (auto& id : ids)
            ++id.second;
        return 0;
    }
    if (reference.Wildcard) {
        std::int32_t count = 0;
        for (auto& id : ids) {
            if (core::matchPattern(reference.Name.c_str(), id.first.c_str())) {
                ++id.second;
                ++count;
            }
        }
        // A wildcard without a match gives -1 without a message, unlike an undefined plain name.
        return count ? count : -1;
    }
    const auto found = ids.find(reference.Name);
    if (found == ids.end()) {
        // A map reference is reported as a map, a group reference as a renderer.
        logAs(kind == EIK_MAP ? "map" : "renderer", "reference to undefined id \"%s\", entry ignored",
              reference.Name.c_str());
        return -1;
    }
    ++found->second;
    return 1;
}

void CParser::resolveAll()
{
    // Prunes from the inside out: groups first, then maps that match nothing or have no group
    // left, then renderers without maps. erase returns the entry behind the removed one, so the
    // loops move on in both cases.
    for (auto renderer = m_renderers.begin(); renderer != m_renderers.end();) {
        std::vector<SMapDraft>& maps = renderer->Maps;
        for (auto map = maps.begin(); map != maps.end();) {
            map->Resolved = resolve(EIK_MAP, map->Reference);
            if (map->Resolved >= 0) {
                std::vector<SGroupDraft>& groups = map->Groups;
                for (auto group = groups.begin(); group != groups.end();) {
                    group->Resolved = resolve(EIK_GROUP, group->Reference);
                    group = group->Resolved < 0 ? groups.erase(group) : group + 1;
                }
            }
            map = map->Resolved < 0 || map->Groups.empty() ? maps.erase(map) : map + 1;
        }
        renderer = maps.empty() ? m_renderers.erase(renderer) : renderer + 1;
    }
}

std::vector<std::uint16_t> CParser::indicesOf(const std::vector<std::string>& names,
                                              const SReference& reference) const
{
    std::vector<std::uint16_t> indices;
    // An empty list stands for all names. It cannot be mistaken for "no match", because resolveAll
    // has already dropped such entries.
    if (reference.All)
        return indices;
    if (reference.Wildcard) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (core::matchPattern(reference.Name.c_str(), names[i].c_str()))
                indices.push_back(static_cast<std::uint16_t>(i));
        return indices;
    }
    // Binary search works because the names come from a std::map in the same string order. Among
    // "a", "b" and "d", "b" gives index 1, while "c" stops at "d" and adds nothing.
    const auto at = std::lower_bound(names.begin(), names.end(), reference.Name);
    if (at != names.end() && *at == reference.Name)
        indices.push_back(static_cast<std::uint16_t>(at - names.begin()));
    return indices;
}

bool CParser::compile(std::unique_ptr<STechniqueMaps>& result) const
{
    // Built in a local object, so the caller's result stays untouched when the limits refuse the
    // document.
    std::unique_ptr<STechniqueMaps> maps(new STechniqueMaps());
    // A document whose renderers were all dropped, or that had none, still loads, as an empty
    // result.
    if (m_renderers.empty()) {
        result = std::move(maps);
        return true;
    }
    // Only referenced ids stay; the sets are already in name order.
    std::vector<std::string> names[2];
    for (int kind = 0; kind < 2; ++kind)
        for (const auto& id : m_ids[kind])
            if (id.second)
                names[kind].push_back(id.first);
    // 64 bits keep the product from wrapping. 300 maps and 20 groups make 6000, which is held
    // against MaxRows.
    const std::uint64_t m = names[EIK_MAP].size(), g = names[EIK_GROUP].size();
    if (g > CTechniqueMapsLoader::MaxGroups || m * g > CTechniqueMapsLoader::MaxRows) {
        os::Printer::logf(3, "top: too many maps or groups (%llu maps, %llu groups)", static_cast<unsigned long long>(m),
                          static_cast<unsigned long long>(g));
        return false;
    }
    for (const std::string& name : names[EIK_MAP])
        maps->MapNames.push_back(core::SSharedString::acquire(name.c_str(), true));
    for (const std::string& name : names[EIK_GROUP])
        maps->GroupNames.push_back(core::SSharedString::acquire(name.c_str(), true));
    for (const SRendererDraft& renderer : m_renderers) {
        STechniqueMaps::SRendererBlock block;
        block.Pattern = core::SSharedString::acquire(renderer.Pattern.Name.c_str(), true);
        for (const SMapDraft& map : renderer.Maps) {
            STechniqueMaps::SMapEntry entry;
            entry.Maps = indicesOf(names[EIK_MAP], map.Reference);
            for (const SGroupDraft& group : map.Groups) {
                STechniqueMaps::SGroupEntry groupEntry;
                groupEntry.Groups = indicesOf(names[EIK_GROUP], group.Reference);
                for (const SRuleDraft& rule : group.Rules) {
                    STechniqueMaps::SRule compiled;
                    if (!rule.All)
                        compiled.From = core::SSharedString::acquire(rule.From.c_str(), true);
                    compiled.To = core::SSharedString::acquire(rule.To.c_str(), true);
                    groupEntry.Rules.push_back(std::move(compiled));
                }
                entry.Groups.push_back(std::move(groupEntry));
            }
            block.Maps.push_back(std::move(entry));
        }
        maps->Renderers.push_back(std::move(block));
    }
    result = std::move(maps);
    return true;
}

bool CParser::parse(std::unique_ptr<STechniqueMaps>& result)
{
    bool anyNode = false;
    bool rootFound = false;
    // Skips what stands before the root and remembers whether there was a node at all, so that the
    // message can tell an empty document from a foreign one.
    while (m_reader->read()) {
        anyNode = true;
        if (m_reader->getNodeType() == io::EXNT_ELEMENT && std::strcmp(m_reader->getNodeName(), RootName) == 0) {
            rootFound = true;
            break;
        }
    }
    m_stack.push_back(EK_TOP);
    if (!rootFound) {
        log(anyNode ? "not a Zanith Technique Maps file" : "empty document");
        return false;
    }
    const char* version = m_reader->getAttributeValue("version");
    // A missing or different version is only logged; reading goes on.
    if (!version)
        log("missing %s \"version\" attribute; loading might fail", RootName);
    else if (std::strcmp(version, RuntimeVersion) != 0)
        log("loading version %s, but runtime is version %s; loading might fail", version, RuntimeVersion);

    // Known from the start, so a document can refer to "default" without defining it. Its count of
    // 0 keeps it out of the result unless something does.
    m_ids[EIK_GROUP].emplace("default", 0);
    bool done = false;
    while (!done && m_reader->read()) {
        switch (m_reader->getNodeType()) {
        case io::EXNT_ELEMENT:
            if (!openElement(m_reader->getNodeName()))
                return false;
            break;
        case io::EXNT_ELEMENT_END:
            if (!closeElement(m_reader->getNodeName(), done))
                return false;
            break;
        default:
            break;
        }
    }
    // The input may end with elements still open; the reset gives the messages from here on the
    // "top" prefix.
    m_stack.assign(1, EK_TOP);
    // Without a map id no plain map reference could resolve, so this is an error and not an empty
    // result.
    if (m_ids[EIK_MAP].empty()) {
        log("no defined maps, maybe only references");
        return false;
    }
    resolveAll();
    return compile(result);
}

} // namespace

bool CTechniqueMapsLoader::load(const boost::intrusive_ptr<io::IReadFile>& file, std::unique_ptr<STechniqueMaps>& maps)
{
    // Held here for the whole call, because CParser keeps only a plain pointer to the reader.
    const boost::intrusive_ptr<io::IZanithXMLReader<char, IReferenceCounted>> reader = io::createXMLReaderUTF8(file);
    if (!reader)
        return false;
    CParser parser(reader.get());
    return parser.parse(maps);
}

} // namespace video
} // namespace zanith
