/*
 * Turns well-known member names into their numbers with a hash map behind a 4096-bit filter. A
 * look-up hashes the name, tests one filter bit and goes on to the map only if that bit is set.
 * Registration passes through addStandardMember, which writes the name list, the map and the
 * filter together, so a mapped name has its bit set. The three live in one heap table behind a
 * static pointer: the first registration creates it, clearStandardMembers deletes it, and look-ups
 * made without it answer as for an empty table.
 */
#include "vantle/script/StandardMembers.h"

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/string_hash.h"

namespace vantle {

namespace {

// Names match exactly, but are hashed by the case-insensitive hash that a
// String caches: every member access asks this table first, and equal names
// hash alike either way.
struct CachedHash
{
    std::uint32_t operator()(const String& key) const { return std::uint32_t(key.getHashI()); }
};

// A name whose bit is clear is none of the table's: most names a script
// looks up are not standard, and the bit answers for them without the map.
// Bits are only ever set, by addStandardMember, the one way in.
constexpr std::uint32_t kFilterBits = 4096;

struct StandardMemberTable
{
    // Holds one row per registration, so a name registered twice stands here twice while the map
    // has it once.
    array<String> names;
    hash<String, as_standard_member, CachedHash> map;
    // 4096 bits make 64 words, or 512 bytes. Starting from zero lets a new table turn names down
    // without touching the map.
    std::uint64_t filter[kFilterBits / 64] = {};

    // The mask equals a modulo because kFilterBits is a power of two. A hash of 0x12345 gives bit
    // 0x345, that is 837, which is bit 5 of word 13.
    static std::uint32_t bit(const String& name) { return std::uint32_t(name.getHashI()) & (kFilterBits - 1); }
    // False is a definite no. True is a maybe, since names whose hashes agree in the low 12 bits
    // share a bit; the map then decides.
    bool mayHold(const String& name) const
    {
        std::uint32_t b = bit(name);
        return (filter[b / 64] >> (b % 64)) & 1;
    }
    void note(const String& name)
    {
        std::uint32_t b = bit(name);
        // The one is widened to 64 bits before the shift, because b % 64 reaches 63.
        filter[b / 64] |= std::uint64_t(1) << (b % 64);
    }
};

// Null until the first registration, and again after clearStandardMembers.
StandardMemberTable* s_table = nullptr;

struct StandardName
{
    const char* name;
    as_standard_member member;
};

// In registration order.
const StandardName kStandardNames[] = {
    {"_x", M_X}, {"x", M_X}, {"_y", M_Y}, {"y", M_Y}, {"_xscale", M_XSCALE}, {"scaleX", M_XSCALE},
    {"_yscale", M_YSCALE}, {"scaleY", M_YSCALE}, {"_currentframe", M_CURRENTFRAME},
    {"currentFrame", M_CURRENTFRAME}, {"_totalframes", M_TOTALFRAMES}, {"totalFrames", M_TOTALFRAMES},
    {"_alpha", M_ALPHA}, {"alpha", M_ALPHA}, {"_visible", M_VISIBLE}, {"visible", M_VISIBLE},
    {"_width", M_WIDTH}, {"width", M_WIDTH}, {"_height", M_HEIGHT}, {"height", M_HEIGHT},
    {"_rotation", M_ROTATION}, {"_zrotation", M_ROTATION}, {"rotationZ", M_ROTATION},
    {"rotation", M_ROTATION}, {"_target", M_TARGET}, {"_framesloaded", M_FRAMESLOADED}, {"_name", M_NAME},
    {"name", M_NAME}, {"_droptarget", M_DROPTARGET}, {"_url", M_URL}, {"url", M_URL},
    {"_highquality", M_HIGHQUALITY}, {"_focusrect", M_FOCUSRECT}, {"_soundbuftime", M_SOUNDBUFTIME},
    {"_xmouse", M_XMOUSE}, {"mouseX", M_XMOUSE}, {"_ymouse", M_YMOUSE}, {"mouseY", M_YMOUSE},
    {"_parent", M_PARENT}, {"parent", M_PARENT}, {"text", M_TEXT}, {"htmlText", M_HTMLTEXT},
    {"textWidth", M_TEXTWIDTH}, {"textHeight", M_TEXTHEIGHT}, {"textColor", M_TEXTCOLOR},
    {"border", M_BORDER}, {"multiline", M_MULTILINE}, {"wordWrap", M_WORDWRAP}, {"leading", M_LEADING},
    {"type", M_TYPE}, {"backgroundColor", M_BACKGROUNDCOLOR}, {"_this", M_UNDERSCORE_THIS}, {"this", M_THIS},
    {"_root", M_ROOT}, {"root", M_ROOT}, {".", M_DOT}, {"..", M_DOT_DOT}, {"_level0", M_LEVEL0},
    {"_global", M_GLOBAL}, {"stage", M_STAGE}, {"enabled", M_ENABLED}, {"transform", M_TRANSFORM},
    {"matrix", M_MATRIX}, {"concatenatedMatrix", M_CONCATENATED_MATRIX}, {"colorTransform", M_COLOR_TRANSFORM},
    {"concatenatedColorTransform", M_CONCATENATED_COLOR_TRANSFORM}, {"length", M_LENGTH},
    {"prototype", M_PROTOTYPE}, {"graphics", M_GRAPHICS}, {"filters", M_FILTERS}, {"blurX", M_BLUR_X},
    {"blurY", M_BLUR_Y}, {"currentLabel", M_CURRENT_LABEL}, {"currentLabels", M_CURRENT_LABELS},
    {"styleSheet", M_STYLE_SHEET}, {"maxChars", M_MAX_CHARS}, {"displayAsPassword", M_DISPLAY_AS_PASSWORD},
    {"restrict", M_RESTRICT}, {"numLines", M_NUM_LINES}, {"numChildren", M_NUM_CHILDREN},
    {"mouseEnabled", M_MOUSE_ENABLED}, {"mouseChildren", M_MOUSE_CHILDREN}, {"stageWidth", M_STAGE_WIDTH},
    {"stageHeight", M_STAGE_HEIGHT}, {"scaleMode", M_SCALE_MODE}, {"align", M_ALIGN}, {"left", M_LEFT},
    {"right", M_RIGHT}, {"top", M_TOP}, {"bottom", M_BOTTOM}, {"target", M_EVENT_TARGET},
    {"currentTarget", M_CURRENT_TARGET}, {"eventPhase", M_EVENT_PHASE}, {"buttonDown", M_BUTTON_DOWN},
    {"localX", M_LOCAL_X}, {"localY", M_LOCAL_Y}, {"stageX", M_STAGE_X}, {"stageY", M_STAGE_Y},
    {"componentX", M_COMPONENT_X}, {"componentY", M_COMPONENT_Y}, {"mapBitmap", M_MAP_BITMAP},
    {"mapPoint", M_MAP_POINT}, {"bitmapData", M_BITMAP_DATA}, {"contentLoaderInfo", M_CONTENT_LOADER_INFO},
    {"content", M_CONTENT}, {"loader", M_LOADER}, {"frame", M_FRAME}, {"message", M_MESSAGE},
    {"charCode", M_CHAR_CODE}, {"keyCode", M_KEY_CODE}, {"altKey", M_ALT_KEY}, {"ctrlKey", M_CTRL_KEY},
    {"shiftKey", M_SHIFT_KEY}, {"mask", M_MASK}, {"cacheAsBitmap", M_CACHE_AS_BITMAP},
    {"relatedObject", M_RELATED_OBJECT}, {"focus", M_FOCUS}, {"matrix3D", M_MATRIX3D}, {"_z", M_Z}, {"z", M_Z},
    {"scaleZ", M_ZSCALE}, {"_xrotation", M_XROTATION}, {"rotationX", M_XROTATION}, {"_yrotation", M_YROTATION},
    {"rotationY", M_YROTATION}, {"_fov", M_FOV}, {"_cameraDistanceSort", M_CAMERA_DISTANCE_SORT},
    {"_reflectionDistance", M_REFLECTION_DISTANCE}, {"_reflectionAlpha", M_REFLECTION_ALPHA},
    {"mapScaleX", M_MAP_SCALE_X}, {"mapScaleY", M_MAP_SCALE_Y}, {"controllerID", M_CONTROLLER_ID},
};

// Numbers 0 to 109 are all in use.
constexpr int kStandardMemberNumbers = 110;

} // namespace

namespace {

// The map's look-up, apart from the filter's test (see getBuiltinMember).
[[gnu::noinline]] as_standard_member findStandardMember(const String& name)
{
    // The caller has found s_table non-null. A name let through by another name's filter bit
    // misses here and ends as M_INVALID.
    auto it = s_table->map.find(name);
    return it != s_table->map.end() ? it.value() : M_INVALID;
}

} // namespace

as_standard_member getStandardMember(const String& name)
{
    // The null test has to come first, as mayHold reads the table.
    if (!s_table || !s_table->mayHold(name))
        return M_INVALID;
    return findStandardMember(name);
}

void addStandardMember(const String& name, as_standard_member member)
{
    if (!s_table)
        s_table = new StandardMemberTable();
    s_table->names.push_back(name);
    s_table->map.set(name, member);
    // Without this bit the entry just mapped could not be found, because getStandardMember stops
    // at the filter.
    s_table->note(name);
}

void registerStandardMembers()
{
    if (!s_table)
        s_table = new StandardMemberTable();
    int entries = s_table->map.size();
    // Room is requested before the inserts: an empty table asks for 110 * 3 / 2 = 165, more than
    // the 132 names. On a second call the map already holds 132 entries, so the request is 198.
    s_table->map.rebuild((entries > kStandardMemberNumbers ? entries : kStandardMemberNumbers) * 3 / 2);
    for (const StandardName& entry : kStandardNames)
        addStandardMember(String(entry.name), entry.member);
}

void clearStandardMembers()
{
    // Deleting null does nothing, so a repeated call is harmless. References handed out by
    // getStandardMemberName end here.
    delete s_table;
    s_table = nullptr;
}

int getStandardMemberNameCount()
{
    // Counts registrations, not distinct names.
    return s_table ? s_table->names.size() : 0;
}

const String& getStandardMemberName(int index)
{
    // The result is a reference, so the fallback has to outlive the call. A bad index or an absent
    // table ends here.
    static const String s_none;
    if (!s_table || index < 0 || index >= s_table->names.size())
        return s_none;
    return s_table->names[index];
}

int getStandardMemberCapacity()
{
    return s_table ? s_table->map.capacity() : 0;
}

} // namespace vantle
