/*
 * Maps an animation record to a shared applier object identified by its name. The target type
 * picks a family, and some families refine the choice by key encoding or by the value description
 * and component selection. The resulting group numbers are formatted into a name, and one locked
 * map hands out the single object under that name. Records of the same group therefore get the
 * same pointer.
 */
#include "zanith/collada/getAnimationTrackEx.h"

#include "zanith/collada/IAnimationTrackEx.h"

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace zanith {
namespace collada {

namespace {

// One named instance per selection group, made on first request and kept until exit.
class CNamedTrack : public IAnimationTrackEx
{
public:
    explicit CNamedTrack(std::string name) : m_name(std::move(name)) {}
    // The text stays valid as long as the track, since the name is not changed after construction.
    const char* getName() const override { return m_name.c_str(); }

private:
    std::string m_name;
};

const IAnimationTrackEx* instance(const std::string& name)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<CNamedTrack>> instances;
    // Covers both lookup and creation, so two threads asking for a new name cannot create two
    // objects.
    std::lock_guard<std::mutex> guard(lock);
    // Indexing adds an empty slot for a new name; the object lives on the heap, so its address
    // holds while the map grows.
    std::unique_ptr<CNamedTrack>& slot = instances[name];
    if (!slot)
        slot.reset(new CNamedTrack(name));
    return slot.get();
}

std::string numbered(const char* prefix, std::uint32_t a, std::uint32_t b = 0)
{
    char text[64];
    // Both numbers are printed even when b is left out: prefix "float" with 3 gives "float.3.0".
    std::snprintf(text, sizeof text, "%s.%u.%u", prefix, a, b);
    return text;
}

int emitterGroup(std::uint32_t type)
{
    // The result becomes part of the name, so type 37 ends up as "emitter.1.0"; -1 means no
    // applier.
    switch (type) {
    case 32: case 33: case 34: case 35: case 36: case 40: case 44: case 48: case 49: case 50: case 51:
    case 55: case 59: case 60: case 61: case 62: case 68: case 89:
        return 0;
    case 37: case 41: case 45: case 52: case 56: case 69: case 90:
        return 1;
    case 38: case 42: case 46: case 53: case 57: case 70: case 91:
        return 2;
    case 39: case 43: case 47: case 54: case 58: case 71: case 92:
        return 3;
    default:
        return -1;
    }
}

const IAnimationTrackEx* materialParameterTrack(const res::SRecord& animation)
{
    const res::SRecord value = animation.relative(8, 24);
    if (!value)
        return nullptr;
    const std::uint32_t kind = value.u32(16);
    const std::uint32_t components = value.u32(20);
    const res::SRecord selection = animation.relative(24, 8);
    const std::uint32_t mask = selection.u32(0);
    const std::uint32_t count = selection.u32(4);
    if (kind == 6) {
        if (components >= 2 && components <= 4)
            return instance(numbered("float", components));
        if (components != 1)
            return nullptr;
        if (!selection)
            return instance("float.1");
        if (count < 1 || count > 4)
            return nullptr;
        // A mask of one bit gets its own applier, other masks share suffix 0: with count 4, mask 2
        // gives "float.select.4.2" and mask 3 gives "float.select.4.0".
        const bool single = mask == 1 || mask == 2 || mask == 4 || mask == 8;
        return instance(numbered("float.select", count, single ? mask : 0));
    }
    if (kind == 1) {
        if (components == 3 || components == 4)
            return instance(numbered("byte", components));
        // The count must be at least 2 but does not enter the name; only the mask does.
        if (components != 1 || !selection || count < 2 || mask < 1 || mask > 15)
            return nullptr;
        return instance(numbered("byte.select", mask));
    }
    return nullptr;
}

} // namespace

const IAnimationTrackEx* getAnimationTrackEx(const res::SRecord& animation)
{
    const res::SRecord target = animation.relative(16, 12);
    if (!target)
        return nullptr;
    const std::uint32_t type = target.u32(4);
    if (type >= 1 && type <= 13) {
        const res::SRecord keys = animation.relative(28, 4);
        // A record without key data is treated as encoding 2.
        const std::uint32_t encoding = keys ? keys.u32(0) : 2;
        if (encoding > 2)
            return nullptr;
        return instance(numbered("node", type, encoding == 2 ? 2 : encoding));
    }
    if ((type >= 14 && type <= 20) || type == 24 || type == 77 || type == 83)
        return instance(numbered("single", type));
    // These five types share one applier, so its name carries no number.
    if (type >= 110 && type <= 114)
        return instance("texture.transform");
    if (type == 109)
        return materialParameterTrack(animation);
    const int group = emitterGroup(type);
    return group >= 0 ? instance(numbered("emitter", static_cast<std::uint32_t>(group))) : nullptr;
}

} // namespace collada
} // namespace zanith
