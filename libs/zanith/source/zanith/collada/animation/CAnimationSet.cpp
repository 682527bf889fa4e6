#include "zanith/collada/animation/CAnimationSet.h"

#include "zanith/collada/animation/IAnimationTrackEx.h"
#include "zanith/collada/animation/ISceneNodeAnimatorChannelType.h"
#include "zanith/collada/animation/getAnimationTrackEx.h"
#include "zanith/os/Printer.h"

#include <cstring>

namespace zanith {
namespace collada {

namespace {

constexpr std::uint32_t InvalidKind = 0xFFFFFFFFu;

bool animationSetSameText(const char* a, const char* b)
{
    return a && b ? std::strcmp(a, b) == 0 : a == b;
}

// Byte order of names; a missing name sorts first.
int compareText(const char* a, const char* b)
{
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    return std::strcmp(a, b);
}

bool sortsBefore(const res::SRecord& a, const res::SRecord& b)
{
    const std::uint32_t ka = a.u32(4), kb = b.u32(4);
    if (ka != kb)
        return ka < kb;
    return compareText(a.string(0), b.string(0)) < 0;
}

} // namespace

const IAnimationTrackEx* CAnimationSet::getAnimation(std::uint32_t i) const
{
    return i < TrackAppliers.size() ? TrackAppliers[i] : nullptr;
}

res::SRecord CAnimationSet::getTrackTarget(std::uint32_t i) const
{
    return i < TrackTargets.size() ? TrackTargets[i] : res::SRecord();
}

std::int32_t CAnimationSet::addAnimationLibrary(const char* url)
{
    const CColladaDatabase database(url);
    if (!database.getResFile()) {
        os::Printer::logf(3, "CAnimationSet::addAnimationLibrary: Unable to add url: %s\n", url ? url : "");
        return -1;
    }
    return addAnimationLibrary(database);
}

std::int32_t CAnimationSet::addAnimationLibrary(const CColladaDatabase& database)
{
    if (!database.getResFile())
        return -1;
    for (std::size_t i = 0; i < Libraries.size(); ++i)
        if (Libraries[i].getResFile() == database.getResFile())
            return static_cast<std::int32_t>(i);
    Libraries.push_back(database);
    return static_cast<std::int32_t>(Libraries.size() - 1);
}

std::int32_t CAnimationSet::addAnimation(const res::SRecord& animation)
{
    const res::SRecord target = animation.relative(16, 12);
    if (!target)
        return -1;
    const std::uint32_t kind = target.u32(4);
    if (kind != InvalidKind) {
        for (std::size_t j = 0; j < TrackTargets.size(); ++j) {
            const res::SRecord& track = TrackTargets[j];
            const std::uint32_t trackKind = track.u32(4);
            if (trackKind == InvalidKind || !detail::ISceneNodeAnimatorChannelType::isCompatible(trackKind, kind))
                continue;
            if (!animationSetSameText(target.string(0), track.string(0)))
                continue;
            if (kind == 18 && target.u8(8) != track.u8(8))
                continue;
            if (kind == 109 && !animationSetSameText(target.string(8), track.string(8)))
                continue;
            return static_cast<std::int32_t>(j);
        }
    }
    const IAnimationTrackEx* applier = getAnimationTrackEx(animation);
    if (!applier)
        return -1;
    std::size_t lo = 0, hi = TrackTargets.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (sortsBefore(TrackTargets[mid], target))
            lo = mid + 1;
        else
            hi = mid;
    }
    TrackTargets.insert(TrackTargets.begin() + static_cast<std::ptrdiff_t>(lo), target);
    TrackAppliers.insert(TrackAppliers.begin() + static_cast<std::ptrdiff_t>(lo), applier);
    return static_cast<std::int32_t>(lo);
}

void CAnimationSet::setTransformationTemplate(const CColladaDatabase& database)
{
    Template.reset(new CAnimationSetTransformationTemplate(database));
}

void CAnimationSet::setTransformationTemplate(const scene::ISceneNode& root, const CColladaDatabase* database)
{
    Template.reset(new CAnimationSetTransformationTemplate(root, database));
}

bool CAnimationSet::findRestValue(const CColladaDatabase& library, const res::SRecord& target,
                                  const void*& value) const
{
    if (library.resolveTarget(target, value))
        return true;
    return Template && Template->findDefaultValue(target, value);
}

bool CAnimationSet::hasSource(const CColladaDatabase& library, const res::SRecord& target) const
{
    if (library.findAnimationForTarget(target))
        return true;
    const void* value = nullptr;
    return findRestValue(library, target, value);
}

void CAnimationSet::compile()
{
    if (!Libraries.empty()) {
        const std::uint32_t reserve = Libraries[0].getRoot().u32(36);
        if (reserve < 0x10000) {
            TrackTargets.reserve(reserve);
            TrackAppliers.reserve(reserve);
        }
    }
    if (Template)
        Template->resetBindings();
    for (const CColladaDatabase& library : Libraries) {
        const std::uint32_t count = library.getRoot().u32(36);
        for (std::uint32_t r = 0; r < count; ++r) {
            const res::SRecord animation = library.getAnimation(r);
            if (!animation)
                break;
            if (Template && !Template->acceptTarget(animation.relative(16, 12)))
                continue;
            addAnimation(animation);
        }
    }
    if (Template)
        Template->bindUnmatched();

    if (Libraries.size() >= 2 && !KeepIncompleteTracks) {
        for (const CColladaDatabase& library : Libraries) {
            for (std::size_t j = 0; j < TrackTargets.size();) {
                if (hasSource(library, TrackTargets[j])) {
                    ++j;
                    continue;
                }
                TrackTargets.erase(TrackTargets.begin() + static_cast<std::ptrdiff_t>(j));
                TrackAppliers.erase(TrackAppliers.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
    }

    compileTrackLayout();

    Sources.assign(Libraries.size() * TrackCount, SSource());
    for (std::size_t l = 0; l < Libraries.size(); ++l) {
        const CColladaDatabase& library = Libraries[l];
        for (std::uint32_t j = 0; j < TrackCount; ++j) {
            SSource& source = Sources[l * TrackCount + j];
            if (const res::SRecord animation = library.findAnimationForTarget(TrackTargets[j])) {
                source.kind = ESK_ANIMATION;
                source.pointer = animation.getData();
                continue;
            }
            const void* value = nullptr;
            if (findRestValue(library, TrackTargets[j], value)) {
                source.kind = ESK_REST_VALUE;
                source.pointer = value;
            }
        }
    }

    LibraryStartTimes.clear();
    LibraryEndTimes.clear();
    LibraryLengths.clear();
    for (const CColladaDatabase& library : Libraries) {
        const float start = static_cast<float>(library.getRoot().i32(28));
        const float end = static_cast<float>(library.getRoot().i32(32));
        LibraryStartTimes.push_back(start);
        LibraryEndTimes.push_back(end);
        LibraryLengths.push_back(end - start);
    }
}

void CAnimationSet::compileTrackLayout()
{
    // Sizes are kept in 8 bits and offsets in 16 bits: a track that does not
    // fit the packed buffer ends the table rather than overlapping others.
    ValueSizes.clear();
    ValueOffsets.clear();
    std::uint32_t offset = 0;
    std::size_t j = 0;
    for (; j < TrackAppliers.size(); ++j) {
        const std::uint32_t size = TrackAppliers[j]->getValueSize();
        if (size > 0xFF || offset + size > 0xFFFF) {
            os::Printer::logf(3, "Animation set: track %u of %u does not fit the value buffer; the remaining tracks are dropped",
                              static_cast<unsigned>(j), static_cast<unsigned>(TrackAppliers.size()));
            break;
        }
        ValueSizes.push_back(static_cast<std::uint8_t>(size));
        ValueOffsets.push_back(static_cast<std::uint16_t>(offset));
        offset += size;
    }
    TrackTargets.resize(j);
    TrackAppliers.resize(j);
    TrackCount = static_cast<std::uint32_t>(j);
}

} // namespace collada
} // namespace zanith
