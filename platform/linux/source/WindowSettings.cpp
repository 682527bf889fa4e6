/*
 * Copies the window settings between the object's public fields and the framework's property map.
 * Read asks for each stored value by name and type and overwrites a field only when the answer is
 * usable, so the fields' earlier values serve as the fallback. Write hands over all five in one
 * call, unchecked, so the ranges are enforced only on reading.
 */
#include "WindowSettings.h"

#include "brum/PropertyMap.h"

#include <string>

namespace brum {
namespace platform {

namespace {

constexpr const char* kVsync = "window.vsync";
constexpr const char* kFrameCap = "window.frameCap";
constexpr const char* kFullscreen = "window.fullscreen";
constexpr const char* kWidth = "window.width";
constexpr const char* kHeight = "window.height";

// For kWidth this gives "last.window.width"; Write passes the bare "window.width".
std::string Stored(const char* name) { return std::string("last.") + name; }

void ReadBool(const PropertyMap& properties, const char* name, bool& value)
{
    const PropertyMap::Lookup found = properties.GetProperty(Stored(name), PropertyMap::TYPE_BOOL);
    if (found.status == PropertyMap::STATUS_FOUND)
        value = found.value.b;
}

// Both bounds are inclusive, and a value outside them is dropped, not clamped: a stored width of
// 319 leaves a fresh object at 1280, while 320 is taken.
void ReadInt(const PropertyMap& properties, const char* name, std::int32_t lowest, std::int32_t highest,
             std::int32_t& value)
{
    const PropertyMap::Lookup found = properties.GetProperty(Stored(name), PropertyMap::TYPE_INT32);
    if (found.status == PropertyMap::STATUS_FOUND && found.value.i32 >= lowest && found.value.i32 <= highest)
        value = found.value.i32;
}

} // namespace

void WindowSettings::Read(const PropertyMap& properties)
{
    ReadBool(properties, kVsync, vsync);
    ReadInt(properties, kFrameCap, kMinimumFrameCap, kMaximumFrameCap, frameCap);
    ReadBool(properties, kFullscreen, fullscreen);
    ReadInt(properties, kWidth, kMinimumSize, kMaximumSize, width);
    ReadInt(properties, kHeight, kMinimumSize, kMaximumSize, height);
}

void WindowSettings::Write(PropertyMap& properties) const
{
    properties.SetPersistentProperties({{kVsync, PropertyMap::Value::Bool(vsync)},
                                        {kFrameCap, PropertyMap::Value::Int32(frameCap)},
                                        {kFullscreen, PropertyMap::Value::Bool(fullscreen)},
                                        {kWidth, PropertyMap::Value::Int32(width)},
                                        {kHeight, PropertyMap::Value::Int32(height)}});
}

} // namespace platform
} // namespace brum
