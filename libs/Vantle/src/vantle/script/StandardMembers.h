#pragma once

namespace vantle {

class String;

// The numbers of the well-known member names that objects answer without
// storing them (getStandardMember / setStandardMember). Several names share a
// number ("_x" and "x"); names are case-sensitive.
enum as_standard_member : int {
    M_INVALID = -1,
    M_X = 0,
    M_Y = 1,
    M_XSCALE = 2,
    M_YSCALE = 3,
    M_CURRENTFRAME = 4,
    M_TOTALFRAMES = 5,
    M_ALPHA = 6,
    M_VISIBLE = 7,
    M_WIDTH = 8,
    M_HEIGHT = 9,
    M_ROTATION = 10,
    M_TARGET = 11,
    M_FRAMESLOADED = 12,
    M_NAME = 13,
    M_DROPTARGET = 14,
    M_URL = 15,
    M_HIGHQUALITY = 16,
    M_FOCUSRECT = 17,
    M_SOUNDBUFTIME = 18,
    M_XMOUSE = 19,
    M_YMOUSE = 20,
    M_PARENT = 21,
    M_TEXT = 22,
    M_HTMLTEXT = 23,
    M_TEXTWIDTH = 24,
    M_TEXTHEIGHT = 25,
    M_TEXTCOLOR = 26,
    M_BORDER = 27,
    M_MULTILINE = 28,
    M_WORDWRAP = 29,
    M_LEADING = 30,
    M_TYPE = 31,
    M_BACKGROUNDCOLOR = 32,
    M_UNDERSCORE_THIS = 33,
    M_THIS = 34,
    M_ROOT = 35,
    M_DOT = 36,
    M_DOT_DOT = 37,
    M_LEVEL0 = 38,
    M_GLOBAL = 39,
    M_STAGE = 40,
    M_ENABLED = 41,
    M_TRANSFORM = 42,
    M_MATRIX = 43,
    M_CONCATENATED_MATRIX = 44,
    M_COLOR_TRANSFORM = 45,
    M_CONCATENATED_COLOR_TRANSFORM = 46,
    M_LENGTH = 47,
    M_PROTOTYPE = 48,
    M_GRAPHICS = 49,
    M_FILTERS = 50,
    M_BLUR_X = 51,
    M_BLUR_Y = 52,
    M_CURRENT_LABEL = 53,
    M_CURRENT_LABELS = 54,
    M_STYLE_SHEET = 55,
    M_MAX_CHARS = 56,
    M_DISPLAY_AS_PASSWORD = 57,
    M_RESTRICT = 58,
    M_NUM_LINES = 59,
    M_NUM_CHILDREN = 60,
    M_MOUSE_ENABLED = 61,
    M_MOUSE_CHILDREN = 62,
    M_STAGE_WIDTH = 63,
    M_STAGE_HEIGHT = 64,
    M_SCALE_MODE = 65,
    M_ALIGN = 66,
    M_LEFT = 67,
    M_RIGHT = 68,
    M_TOP = 69,
    M_BOTTOM = 70,
    M_EVENT_TARGET = 71,
    M_CURRENT_TARGET = 72,
    M_EVENT_PHASE = 73,
    M_BUTTON_DOWN = 74,
    M_LOCAL_X = 75,
    M_LOCAL_Y = 76,
    M_STAGE_X = 77,
    M_STAGE_Y = 78,
    M_COMPONENT_X = 79,
    M_COMPONENT_Y = 80,
    M_MAP_BITMAP = 81,
    M_MAP_POINT = 82,
    M_BITMAP_DATA = 83,
    M_CONTENT_LOADER_INFO = 84,
    M_CONTENT = 85,
    M_LOADER = 86,
    M_FRAME = 87,
    M_MESSAGE = 88,
    M_CHAR_CODE = 89,
    M_KEY_CODE = 90,
    M_ALT_KEY = 91,
    M_CTRL_KEY = 92,
    M_SHIFT_KEY = 93,
    M_MASK = 94,
    M_CACHE_AS_BITMAP = 95,
    M_RELATED_OBJECT = 96,
    M_FOCUS = 97,
    M_MATRIX3D = 98,
    M_Z = 99,
    M_ZSCALE = 100,
    M_XROTATION = 101,
    M_YROTATION = 102,
    M_FOV = 103,
    M_CAMERA_DISTANCE_SORT = 104,
    M_REFLECTION_DISTANCE = 105,
    M_REFLECTION_ALPHA = 106,
    M_MAP_SCALE_X = 107,
    M_MAP_SCALE_Y = 108,
    M_CONTROLLER_ID = 109,
};

// The number of a name, or -1 when it is not standard or the table is not
// filled.
as_standard_member getStandardMember(const String& name);
// Appends a copy of the name to the registered list and maps it to member
// (replacing an existing mapping).
void addStandardMember(const String& name, as_standard_member member);
// Fills the table with the 132 standard names (player start).
void registerStandardMembers();
// Frees the list and the map (player stop).
void clearStandardMembers();
// The registered names, in registration order.
int getStandardMemberNameCount();
const String& getStandardMemberName(int index);
// The map's room, for checking that filling it never rehashes.
int getStandardMemberCapacity();

} // namespace vantle
