/*
 * Treats a scene node's visibility as a yes-or-no channel, in which weights decide whether an
 * input takes part but do not scale it. Stored keys become 1 or 0 through keyVisible, while blends
 * search their inputs for one deciding value. The get operations write the outcome to a buffer,
 * and the apply operations pass it to the node through show, which answers false for a null
 * target.
 */
#include "zanith/collada/animation/CVisibilityEx.h"

#include "zanith/collada/animation/CTrackKeys.h"
#include "zanith/scene/ISceneNode.h"

#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

const CVisibilityEx CVisibilityEx::s_Instance;

namespace {

std::int32_t valueAt(const void* values, int i)
{
    std::int32_t v;
    // memcpy puts no alignment demand on the raw buffer; inputs lie 4 bytes apart, so input 2
    // starts at byte 8.
    std::memcpy(&v, static_cast<const unsigned char*>(values) + 4 * static_cast<std::size_t>(i), 4);
    return v;
}

// Whether some input of non-zero weight holds value.
bool anyWeighted(const void* values, const float* weights, int count, std::int32_t value)
{
    for (int i = 0; i < count; ++i)
        if (weights[i] != 0.f && valueAt(values, i) == value)
            return true;
    return false;
}

void writeValue(std::int32_t value, void* out)
{
    std::memcpy(out, &value, 4);
}

bool keyVisible(const SAnimationAccessor& accessor, int key)
{
    // A key of 0.99 is therefore hidden and one of 1.0 visible.
    return CTrackKeys(accessor, EKeyType::Float, 1).get(key, 0) >= 1.f;
}

bool show(bool visible, void* target)
{
    if (!target)
        return false;
    static_cast<scene::ISceneNode*>(target)->setVisible(visible);
    return true;
}

} // namespace

void CVisibilityEx::getDefaultValue(void* out) const
{
    writeValue(1, out);
}

void CVisibilityEx::getBlendedValue(const void* values, const float* weights, int count, void* out) const
{
    // A weighted 0 wins: values {1, 0} with weights {0.9, 0.1} give 0, while weights {1, 0} leave
    // the second input out and give 1. With no weighted input the result is 1, matching the
    // default value.
    writeValue(anyWeighted(values, weights, count, 0) ? 0 : 1, out);
}

void CVisibilityEx::getAddedValue(const void* values, const float* weights, int count, void* out) const
{
    // The opposite starting point: without a weighted input equal to exactly 1 the result is 0,
    // also when count is 0.
    writeValue(anyWeighted(values, weights, count, 1) ? 1 : 0, out);
}

bool CVisibilityEx::applyBlendedValue(const void* values, const float* weights, int count, void* target,
                                      const CApplicatorInfo*) const
{
    // Showing first settles the case of no hiding input and stops on a null target before the
    // inputs are read.
    if (!show(true, target))
        return false;
    if (anyWeighted(values, weights, count, 0))
        show(false, target);
    return true;
}

bool CVisibilityEx::applyAddedValue(const void* values, const float* weights, int count, void* target,
                                    const CApplicatorInfo*) const
{
    if (!show(false, target))
        return false;
    // The node is already hidden here, so it needs another write only when a weighted 1 is found.
    if (anyWeighted(values, weights, count, 1))
        show(true, target);
    return true;
}

void CVisibilityEx::getKeyBasedValue(const SAnimationAccessor& accessor, int key, int, float, void* out) const
{
    writeValue(keyVisible(accessor, key) ? 1 : 0, out);
}

void CVisibilityEx::getKeyValue(const SAnimationAccessor& accessor, int key, void* out) const
{
    writeValue(keyVisible(accessor, key) ? 1 : 0, out);
}

bool CVisibilityEx::applyKeyBasedValue(const SAnimationAccessor& accessor, int key, int, float, void* target,
                                       const CApplicatorInfo*) const
{
    return show(keyVisible(accessor, key), target);
}

bool CVisibilityEx::applyKeyValue(const SAnimationAccessor& accessor, int key, void* target,
                                  const CApplicatorInfo*) const
{
    return show(keyVisible(accessor, key), target);
}

bool CVisibilityEx::applyValue(const void* value, void* target, const CApplicatorInfo*) const
{
    return show(*static_cast<const unsigned char*>(value) != 0, target);
}

void CVisibilityEx::getTargetValue(const void* target, void* out) const
{
    // The whole value, so that blends comparing it with 0 and 1 see what the node shows.
    writeValue(static_cast<const scene::ISceneNode*>(target)->isTrulyVisible() ? 1 : 0, out);
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
