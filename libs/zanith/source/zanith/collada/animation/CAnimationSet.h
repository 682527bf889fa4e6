#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/animation/IAnimationSetTemplate.h"
#include "zanith/res/SRecord.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zanith {
namespace collada {

class IAnimationTrackEx;

// Several animation libraries (scene databases) merged into one sorted table of
// tracks: for every library and track, where that library's value comes from
// (its animation record, a rest value in its scene, or nothing). Built once by
// adding libraries and calling compile; read-only afterwards. The tables are
// public because the animators read them directly.
class CAnimationSet : public IReferenceCounted
{
public:
    enum ESourceKind : std::uint32_t
    {
        ESK_NONE = 0,
        ESK_REST_VALUE = 1,
        ESK_ANIMATION = 2,
    };
    struct SSource
    {
        std::uint32_t kind = ESK_NONE;
        const void* pointer = nullptr;
    };

    CAnimationSet() = default;
    ~CAnimationSet() override = default;

    virtual void setKeepIncompleteTracks(std::uint32_t keep) { KeepIncompleteTracks = keep; }
    // Track i's target description (12 bytes); null at or beyond the track count.
    virtual res::SRecord getTarget(std::uint32_t i) const { return getAnimationTarget(i); }
    // Track i's applier; null at or beyond the track count.
    virtual const IAnimationTrackEx* getAnimation(std::uint32_t i) const;
    // Adds the library stored at a URL, through the resource-file manager; its
    // index, or -1 when the file cannot be had.
    virtual std::int32_t addAnimationLibrary(const char* url);
    // Adds a library; the index of the library already holding the same resource
    // file when there is one; -1 for a database without a file.
    virtual std::int32_t addAnimationLibrary(const CColladaDatabase& database);
    virtual void reservedHook1() {}
    virtual void reservedHook2() {}
    virtual void compile();
    // The track of an animation record: a compatible track already present, or a
    // new one inserted in sort order; -1 when the record has no applier.
    virtual std::int32_t addAnimation(const res::SRecord& animation);
    virtual std::uint32_t reservedQuery() const { return 0; }
    virtual res::SRecord getTrackTarget(std::uint32_t i) const;
    virtual res::SRecord getAnimationTarget(std::uint32_t i) const { return getTrackTarget(i); }

    // Installs a template of the position, rotation and scale channels of a
    // database's node records, or of a scene-node tree (rest values from the
    // database it was built from); it replaces any template installed before and
    // takes effect at the next compile.
    void setTransformationTemplate(const CColladaDatabase& database);
    void setTransformationTemplate(const scene::ISceneNode& root, const CColladaDatabase* database);

    std::uint32_t KeepIncompleteTracks = 0;
    std::vector<res::SRecord> TrackTargets;
    std::vector<const IAnimationTrackEx*> TrackAppliers;
    std::uint32_t TrackCount = 0;
    std::vector<std::uint8_t> ValueSizes;
    std::vector<std::uint16_t> ValueOffsets;
    std::vector<CColladaDatabase> Libraries;
    // Library count x track count entries, one row per library.
    std::vector<SSource> Sources;
    std::vector<float> LibraryStartTimes;
    std::vector<float> LibraryEndTimes;
    std::vector<float> LibraryLengths;
    std::unique_ptr<IAnimationSetTemplate> Template;

private:
    bool hasSource(const CColladaDatabase& library, const res::SRecord& target) const;
    bool findRestValue(const CColladaDatabase& library, const res::SRecord& target, const void*& value) const;
    void compileTrackLayout();
};

} // namespace collada
} // namespace zanith
