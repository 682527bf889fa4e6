/*
 * Keeps a flat list of position, rotation and scale entries for a set of nodes and matches
 * animation targets against it. The constructors fill the list through addNode, from a scene tree
 * or from a database's node records. Around a compile the order matters: resetBindings first, then
 * acceptTarget for the tracks, then bindUnmatched, which treats whatever is still unbound as
 * having no track.
 */
#include "zanith/collada/animation/IAnimationSetTemplate.h"

#include "zanith/scene/ISceneNode.h"

#include <cstring>
#include <utility>

namespace zanith {
namespace collada {

void IAnimationSetTemplate::resetBindings()
{
    // Kind, node, UID and database stay, so the same template can serve another compile.
    for (SEntry& entry : m_entries) {
        entry.bound = false;
        entry.target.reset();
    }
}

void IAnimationSetTemplate::bindUnmatched()
{
    for (SEntry& entry : m_entries)
        if (!entry.bound) {
            // The node's present UID goes before the one stored at construction, which serves when
            // there is no node or its UID is null.
            const char* uid = entry.node ? entry.node->getUID() : nullptr;
            entry.target.reset(new STargetDescription{uid ? std::string(uid) : entry.uid, entry.kind});
            entry.bound = true;
        }
}

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(const scene::ISceneNode& root,
                                                                         const CColladaDatabase* database)
{
    // The entries hold plain pointers to this copy, so it must live as long as they do; without a
    // database they hold null and findDefaultValue skips them.
    if (database)
        m_database.reset(new CColladaDatabase(*database));
    const CColladaDatabase* own = m_database.get();
    std::vector<const scene::ISceneNode*> stack{&root};
    while (!stack.empty()) {
        const scene::ISceneNode* node = stack.back();
        stack.pop_back();
        addNode(node, node->getUID(), own);
        const auto& children = node->getChildren();
        // Pushed in reverse so that the first child is popped first, which gives entries in
        // depth-first order, parent before children.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(&*it);
    }
}

CAnimationSetTransformationTemplate::CAnimationSetTransformationTemplate(const CColladaDatabase& database)
    : m_database(new CColladaDatabase(database))
{
    m_database->forEachNode(
        [](const res::SRecord& node, void* self) {
            auto* t = static_cast<CAnimationSetTransformationTemplate*>(self);
            t->addNode(nullptr, node.string(0), t->m_database.get());
        },
        this);
}

void CAnimationSetTransformationTemplate::addNode(const scene::ISceneNode* node, const char* uid,
                                                  const CColladaDatabase* database)
{
    for (std::uint32_t kind : {1u, 5u, 10u}) {
        SEntry entry;
        entry.kind = kind;
        entry.node = node;
        entry.uid = uid ? uid : "";
        entry.database = database;
        m_entries.push_back(std::move(entry));
    }
}

bool CAnimationSetTransformationTemplate::acceptTarget(const res::SRecord& target)
{
    const std::uint32_t kind = target.u32(4);
    if (kind == 0 || kind >= 14)
        return false;
    // Kinds 1 to 4 fold into 1, 5 to 9 into 5, and 10 to 13 into 10, so a target of kind 7 looks
    // for the rotation entry.
    const std::uint32_t family = kind <= 4 ? 1 : kind <= 9 ? 5 : 10;
    const char* name = target.string(0);
    if (!name)
        return false;
    // The bound flag is not tested, so several targets of one family, such as kinds 6 and 7, can
    // share a node's entry.
    for (SEntry& entry : m_entries)
        if (entry.kind == family && entry.uid == name) {
            entry.bound = true;
            return true;
        }
    return false;
}

bool CAnimationSetTransformationTemplate::findDefaultValue(const res::SRecord& target, const void*& value) const
{
    for (const SEntry& entry : m_entries)
        if (entry.database && entry.database->resolveTarget(target, value))
            return true;
    return false;
}

} // namespace collada
} // namespace zanith
