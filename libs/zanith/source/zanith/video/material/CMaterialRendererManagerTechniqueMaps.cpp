// The material renderer manager's technique maps: installing compiled maps
// and computing each renderer's table of techniques per (map, group).

#include "zanith/video/material/CMaterialRendererManager.h"

#include "zanith/core/patternMatching.h"
#include "zanith/io/IReadFile.h"
#include "zanith/video/material/CTechniqueMapsLoader.h"
#include "zanith/video/material/STechniqueMaps.h"

#include <cstring>
#include <mutex>

namespace zanith {
namespace video {

namespace {

// Repeats 0 to techniques - 1 once per row, so each technique maps to itself: 2 rows of 3
// techniques give 0 1 2 0 1 2.
std::vector<std::uint8_t> identityTable(std::uint32_t rows, std::uint32_t techniques)
{
    std::vector<std::uint8_t> table(static_cast<std::size_t>(rows) * techniques);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i % techniques);
    return table;
}

} // namespace

bool CMaterialRendererManager::loadTechniqueMaps(const boost::intrusive_ptr<io::IReadFile>& file)
{
    // Parsing goes into a local, so a missing or unreadable file returns before the installed maps
    // and tables are touched.
    std::unique_ptr<STechniqueMaps> maps;
    if (!file || !CTechniqueMapsLoader::load(file, maps) || !maps)
        return false;
    // The old tables must go first: applyTechniqueMaps installs a table only when some rule wrote
    // a row, so a renderer the new rules skip would otherwise keep a table laid out for the old
    // map and group counts.
    unloadTechniqueMaps();
    m_techniqueMaps = std::move(maps);
    m_groupCount = static_cast<std::uint32_t>(m_techniqueMaps->GroupNames.size());
    for (const_iterator it = begin(); it != end(); ++it)
        if (it.value())
            applyTechniqueMaps(*it.value());
    return true;
}

void CMaterialRendererManager::unloadTechniqueMaps()
{
    if (!m_techniqueMaps)
        return;
    m_techniqueMaps.reset();
    m_groupCount = 0;
    clearTechniqueMapTables();
}

void CMaterialRendererManager::clearTechniqueMapTables()
{
    const std::uint16_t last = getLastId();
    if (last == InvalidId)
        return;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    for (std::uint32_t id = 0; id <= last; ++id)
        if (SEntry* entry = entryOf(static_cast<std::uint16_t>(id)))
            std::vector<std::uint8_t>().swap(entry->properties.TechniqueMapTable);
}

std::int32_t CMaterialRendererManager::getTechniqueMapID(const char* name, std::uint32_t kind) const
{
    if (!m_techniqueMaps || !name || kind > 1)
        return -1;
    const std::vector<core::SSharedString>& names = kind == 0 ? m_techniqueMaps->MapNames : m_techniqueMaps->GroupNames;
    // Bisection over the names in byte order.
    std::size_t low = 0, high = names.size();
    // The match, if any, lies in [low, high). With five names and the match at 3, middle goes 2,
    // 4, 3. This relies on the names being sorted in strcmp order.
    while (low < high) {
        const std::size_t middle = (low + high) / 2;
        const int order = std::strcmp(names[middle].c_str(), name);
        if (order == 0)
            return static_cast<std::int32_t>(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

// Builds the table locally and hands it over at the end. Blocks, map entries and group entries are
// taken in order, and each one that wrote something replaces whole rows, so a later entry
// overrides an earlier one rather than merging with it.
void CMaterialRendererManager::applyTechniqueMaps(const CMaterialRenderer& renderer)
{
    const std::uint32_t techniques = renderer.getTechniqueCount();
    if (!m_techniqueMaps || techniques <= 1)
        return;
    const std::uint32_t maps = static_cast<std::uint32_t>(m_techniqueMaps->MapNames.size());
    const std::uint32_t groups = static_cast<std::uint32_t>(m_techniqueMaps->GroupNames.size());
    const char* name = renderer.getName() ? renderer.getName() : "";
    std::vector<std::uint8_t> table;
    std::vector<std::uint8_t> row(techniques);
    for (const STechniqueMaps::SRendererBlock& block : m_techniqueMaps->Renderers) {
        if (!core::matchPattern(block.Pattern.c_str(), name))
            continue;
        for (const STechniqueMaps::SMapEntry& mapEntry : block.Maps) {
            for (const STechniqueMaps::SGroupEntry& groupEntry : mapEntry.Groups) {
                // Every group entry starts from the identity, so techniques that none of its rules
                // match keep themselves.
                for (std::uint32_t t = 0; t < techniques; ++t)
                    row[t] = static_cast<std::uint8_t>(t);
                bool wrote = false;
                for (const STechniqueMaps::SRule& rule : groupEntry.Rules) {
                    const std::uint8_t to = renderer.getTechniqueID(rule.To);
                    // A target that does not resolve to one of this renderer's techniques drops
                    // the rule, since its id could not be used as a table value.
                    if (to >= techniques)
                        continue;
                    for (std::uint32_t t = 0; t < techniques; ++t) {
                        const STechnique* technique = renderer.getTechnique(static_cast<std::uint8_t>(t));
                        const char* techniqueName = technique && technique->Name ? technique->Name.c_str() : "";
                        // A rule without From matches every technique. Matching uses the original
                        // names, so rules do not chain and the last match wins: with techniques A,
                        // B, C, the rules A to B and B to C give the row 1 2 2.
                        if (!rule.From || core::matchPattern(rule.From.c_str(), techniqueName)) {
                            row[t] = to;
                            wrote = true;
                        }
                    }
                }
                // Without a match the row is still the identity, and copying it would wipe what an
                // earlier entry put there.
                if (!wrote)
                    continue;
                if (table.empty())
                    table = identityTable(maps * groups, techniques);
                auto copyRow = [&](std::uint32_t m, std::uint32_t g) {
                    // Indices outside the loaded names are ignored. With 4 groups and 3
                    // techniques, map 1 and group 2 start at (1 * 4 + 2) * 3 = 18.
                    if (m < maps && g < groups)
                        std::memcpy(&table[(static_cast<std::size_t>(m) * groups + g) * techniques], row.data(),
                                    techniques);
                };
                auto eachGroup = [&](std::uint32_t m) {
                    // An empty group list stands for all groups; the empty map list below works
                    // the same way for maps.
                    if (groupEntry.Groups.empty())
                        for (std::uint32_t g = 0; g < groups; ++g)
                            copyRow(m, g);
                    for (std::uint16_t g : groupEntry.Groups)
                        copyRow(m, g);
                };
                if (mapEntry.Maps.empty())
                    for (std::uint32_t m = 0; m < maps; ++m)
                        eachGroup(m);
                for (std::uint16_t m : mapEntry.Maps)
                    eachGroup(m);
            }
        }
    }
    // A renderer that no rule touched gets no table at all.
    if (!table.empty())
        setTechniqueMapTable(renderer.getID(), std::move(table));
}

bool CMaterialRendererManager::setTechniqueMapEntry(const CMaterialRenderer& renderer, std::uint32_t map,
                                                    std::uint32_t group, std::uint8_t technique,
                                                    std::uint8_t replacement)
{
    const std::uint32_t techniques = renderer.getTechniqueCount();
    if (techniques <= 1)
        return true;
    const std::uint32_t maps = getTechniqueMapCount();
    if (map >= maps || group >= m_groupCount || technique >= techniques)
        return false;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    SEntry* entry = entryOf(renderer.getID());
    // The id alone is not enough: the entry must still hold this very renderer, or another one's
    // table would be changed.
    if (!entry || entry->value.get() != &renderer)
        return false;
    std::vector<std::uint8_t>& table = entry->properties.TechniqueMapTable;
    // Filling in the identity first leaves every entry other than the one written below mapping to
    // itself.
    if (table.empty())
        table = identityTable(maps * m_groupCount, techniques);
    table[(static_cast<std::size_t>(map) * m_groupCount + group) * techniques + technique] = replacement;
    return true;
}

std::uint32_t CMaterialRendererManager::getTechniqueMapCount() const
{
    return m_techniqueMaps ? static_cast<std::uint32_t>(m_techniqueMaps->MapNames.size()) : 0;
}

const char* CMaterialRendererManager::getTechniqueMapName(std::uint32_t map) const
{
    // With no maps loaded the count is 0, so this comparison also keeps the null m_techniqueMaps
    // from being dereferenced.
    return map < getTechniqueMapCount() ? m_techniqueMaps->MapNames[map].c_str() : nullptr;
}

} // namespace video
} // namespace zanith
