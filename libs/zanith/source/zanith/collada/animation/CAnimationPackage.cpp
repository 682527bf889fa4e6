/*
 * Loads the animation data that one package record describes. The constructor builds the animation
 * set, then the dictionaries, then the parametric controllers, and the last two must keep that
 * order because controllers are handed the first dictionary. Graphs and track weights are instead
 * read from the kept record when asked for. Lookups by name answer null or an empty value when
 * nothing fits, and entry lookups go to the first dictionary only.
 */
#include "zanith/collada/animation/CAnimationPackage.h"

#include "zanith/collada/animation/CAnimationDictionary.h"
#include "zanith/collada/animation/CAnimationGraph.h"
#include "zanith/collada/animation/CAnimationSet.h"
#include "zanith/collada/animation/CCircularParametricController1d.h"
#include "zanith/collada/animation/CCylindricalParametricController3D.h"
#include "zanith/collada/animation/CParametricController3d.h"
#include "zanith/collada/animation/CPlanarParametricController2d.h"
#include "zanith/collada/animation/CSphericalParametricController2d.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

// Two missing names do not count as equal, so a record without a name is never matched, not even
// by a null request.
bool sameName(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

// A controller whose data was refused (it logged why) is not kept.
template <class Controller>
boost::intrusive_ptr<IParametricController> buildController(const CColladaDatabase& database,
                                                            const res::SRecord& record,
                                                            const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
{
    // The counted pointer takes hold before the validity test, so a refused controller is released
    // on return.
    boost::intrusive_ptr<Controller> controller(new Controller(database, record, dictionary));
    if (!controller->isValid())
        return nullptr;
    return controller;
}

} // namespace

CAnimationPackage::CAnimationPackage(const CColladaDatabase& database, const res::SRecord& record)
    : IObject(database), m_record(record)
{
    const char* name = record.string(0);
    m_identifier = name ? name : "";

    m_animationSet = m_database.createAnimationSet(m_identifier);

    const res::SRecordTable dictionaries = record.table(12, 16);
    m_dictionaries.reserve(dictionaries.size());
    for (std::uint32_t i = 0; i < dictionaries.size(); ++i) {
        const res::SRecord dictionary = dictionaries[i];
        // Only a dictionary built before this one can be its base.
        const CAnimationDictionary* base = nullptr;
        const char* baseName = dictionary.string(4);
        // The first dictionary of that name wins, and one listed later is not seen: if A names B
        // as its base and B follows A, then A is built with no base.
        for (const auto& built : m_dictionaries) {
            const auto* candidate = static_cast<const CAnimationDictionary*>(built.get());
            if (sameName(candidate->getIdentifier(), baseName)) {
                base = candidate;
                break;
            }
        }
        // The dictionary receives the package while it is still under construction: earlier
        // dictionaries are in the list, the controllers are not yet.
        m_dictionaries.push_back(new CAnimationDictionary(*this, dictionary, base));
    }

    const boost::intrusive_ptr<IAnimationDictionary> first = getAnimationDictionary();
    const res::SRecordTable controllers = record.table(28, 12);
    m_controllers.reserve(controllers.size());
    for (std::uint32_t i = 0; i < controllers.size(); ++i) {
        const res::SRecord description = controllers[i];
        boost::intrusive_ptr<IParametricController> controller;
        switch (description.u32(4)) {
        case 0:
            controller = buildController<CCircularParametricController1d>(m_database, description, first);
            break;
        case 1:
            controller = buildController<CPlanarParametricController2d>(m_database, description, first);
            break;
        case 2:
            controller = buildController<CSphericalParametricController2d>(m_database, description, first);
            break;
        case 3:
            controller = buildController<CParametricController3d>(m_database, description, first);
            break;
        case 4:
            controller = buildController<CCylindricalParametricController3D>(m_database, description, first);
            break;
        default:
            break;
        }
        // Unknown kinds and refused data leave the pointer empty and are skipped, so an index in
        // m_controllers can differ from the one in the table: with record 1 refused, record 2
        // lands at index 1. Identify a controller by its id, not by its record index.
        if (controller)
            m_controllers.push_back(controller);
    }
}

CAnimationPackage::~CAnimationPackage() = default;

boost::intrusive_ptr<CAnimationGraph> CAnimationPackage::createAnimationGraph(const char* name)
{
    const res::SRecordTable graphs = m_record.table(36, 36);
    for (std::uint32_t i = 0; i < graphs.size(); ++i) {
        if (!sameName(graphs[i].string(0), name))
            continue;
        // Each call builds a new graph rather than returning an earlier one. The graph takes the
        // package by counted pointer, so the package itself must already be held by one.
        boost::intrusive_ptr<CAnimationGraph> graph(new CAnimationGraph(this, graphs[i]));
        graph->setAnimationDictionary(getAnimationDictionary());
        return graph;
    }
    return nullptr;
}

boost::intrusive_ptr<IAnimationDictionary> CAnimationPackage::getAnimationDictionary() const
{
    return m_dictionaries.empty() ? nullptr : m_dictionaries.front();
}

boost::intrusive_ptr<IAnimationDictionary> CAnimationPackage::findAnimationDictionary(const char* name) const
{
    for (const auto& dictionary : m_dictionaries)
        if (sameName(static_cast<const CAnimationDictionary*>(dictionary.get())->getIdentifier(), name))
            return dictionary;
    return nullptr;
}

res::SRecord CAnimationPackage::findTrackWeights(const char* name) const
{
    const res::SRecordTable sets = m_record.table(20, 12);
    for (std::uint32_t i = 0; i < sets.size(); ++i)
        if (sameName(sets[i].string(0), name))
            return sets[i];
    // Records are returned by value, so a default one marks the miss where other lookups give
    // null.
    return res::SRecord();
}

const boost::intrusive_ptr<IParametricController>& CAnimationPackage::findParametricController(const char* id) const
{
    if (id)
        for (const auto& controller : m_controllers)
            if (controller->getId() == id)
                return controller;
    // A member serves as the empty answer because the method returns a reference, which a local
    // pointer would leave dangling. The reference lasts no longer than the package.
    return m_emptyController;
}

const SAnimationClipRef* CAnimationPackage::findDictionaryEntry(const char* name) const
{
    return m_dictionaries.empty() ? nullptr : m_dictionaries.front()->getAnimation(name);
}

const SAnimationClipRef* CAnimationPackage::getDictionaryEntry(std::uint32_t index) const
{
    return m_dictionaries.empty() ? nullptr : m_dictionaries.front()->getEntry(index);
}

} // namespace collada
} // namespace zanith
