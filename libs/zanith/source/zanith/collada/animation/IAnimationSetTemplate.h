#pragma once

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/res/SRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zanith {
namespace scene {
class ISceneNode;
}
namespace collada {

// Restricts an animation set to some targets and supplies rest values for them.
// Entries stand for one channel kind (1 position, 5 rotation, 10 scale) of one
// node, named by its UID; an entry keeps the database that gives its rest values.
// A compile of the set resets the bindings, binds the entries its libraries'
// tracks match, then makes a target description for every entry left unbound.
class IAnimationSetTemplate
{
public:
    // The target of an entry no track matched, shaped as a track's target: the
    // node's UID and the entry's kind (the third field is not set here).
    struct STargetDescription
    {
        std::string uid;
        std::uint32_t kind = 0;
        std::uint32_t reserved = 0;
    };
    struct SEntry
    {
        bool bound = false;
        std::uint32_t kind = 0;
        const scene::ISceneNode* node = nullptr;
        std::string uid;
        const CColladaDatabase* database = nullptr;
        // Made by bindUnmatched, released by resetBindings.
        std::unique_ptr<STargetDescription> target;
    };

    virtual ~IAnimationSetTemplate() = default;
    // True when the template takes the target (12-byte description); the entry
    // it matched becomes bound.
    virtual bool acceptTarget(const res::SRecord& target) = 0;
    // A rest value for the target, when some entry's database gives one.
    virtual bool findDefaultValue(const res::SRecord& target, const void*& value) const = 0;

    // Every entry unbound, the descriptions of an earlier compile released.
    void resetBindings();
    // Every unbound entry gets a description (its node's UID, else its own, and
    // its kind) and becomes bound; bound entries keep what they have.
    void bindUnmatched();
    const std::vector<SEntry>& getEntries() const { return m_entries; }

protected:
    std::vector<SEntry> m_entries;
};

// The template of the position, rotation and scale channels of the nodes of one
// tree: a tree of scene nodes (whose rest values come from the database given,
// the one the tree was built from) or the node records of a database's visual
// scenes.
class CAnimationSetTransformationTemplate : public IAnimationSetTemplate
{
public:
    CAnimationSetTransformationTemplate() = default;
    CAnimationSetTransformationTemplate(const scene::ISceneNode& root, const CColladaDatabase* database);
    explicit CAnimationSetTransformationTemplate(const CColladaDatabase& database);

    bool acceptTarget(const res::SRecord& target) override;
    bool findDefaultValue(const res::SRecord& target, const void*& value) const override;

private:
    void addNode(const scene::ISceneNode* node, const char* uid, const CColladaDatabase* database);
    std::unique_ptr<CColladaDatabase> m_database;
};

} // namespace collada
} // namespace zanith
