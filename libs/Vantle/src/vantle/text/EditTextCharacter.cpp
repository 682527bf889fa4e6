/*
 * Implements a text field: its text and markup, the script variable it may be bound to, and its
 * layout. New content goes through setTextValue, which stores it and calls relayout; that runs
 * layOut until the widest word fits. The binding works both ways: toString pulls the variable's
 * value into the field, and setText pushes a new text out to the variable. m_plainContent tells
 * whether layOut takes m_text as it stands or parses m_htmlText. The font rescale strings are
 * shared by all fields and read whenever a text is set.
 */
#include "vantle/text/EditTextCharacter.h"

#include "vantle/core/log.h"
#include "vantle/core/utf8.h"
#include "vantle/geometry/Point.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/text/Font.h"
#include "vantle/text/drawTextRecords.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vantle {

bool s_forcePrettyFonts = false;
std::string EditTextCharacter::s_fontRescalePrev;
std::string EditTextCharacter::s_fontRescaleEnd;
float EditTextCharacter::s_forceLetterSpacing = 0.0f;

namespace {

// Packs the color as 0xRRGGBB and drops alpha: red 255, green 128, blue 0 gives 16744448.
double rgbNumber(const RGBA& color)
{
    return double(color.r) * 65536.0 + double(color.g) * 256.0 + double(color.b);
}

} // namespace

// A missing definition is replaced by a new one, so m_def can be read without a null check from
// here on.
EditTextCharacter::EditTextCharacter(Player* player, Character* parent, EditTextCharacterDef* definition,
    std::int32_t id)
    : Character(player, parent, id)
    , m_def(definition ? definition : new EditTextCharacterDef(player, 0, 0))
{
    // The definition's values are copied once: later changes to it do not
    // reach this field.
    const EditTextCharacterDef& def = *m_def;
    m_restrict.setObject(nullptr);
    m_maxChars = def.m_maxLength;
    m_wordWrap = def.m_wordWrap;
    m_multiline = def.m_multiline;
    m_password = def.m_password;
    m_readOnly = def.m_readOnly;
    m_bounds = def.m_rect;
    m_color = def.m_color;
    m_textHeight = def.m_textHeight;
    m_font = def.getFont();
    m_alignment = def.m_alignment;
    m_leftMargin = def.m_leftMargin;
    m_rightMargin = def.m_rightMargin;
    m_indent = def.m_indent;
    m_leading = def.m_leading;
    // Stamps no glyph cache has: the first check records the real ones.
    m_glyphMeshStamps.alphaCacheStamp = ~std::uint64_t(0);
    m_glyphMeshStamps.bitmapCacheStamp = ~std::uint64_t(0);
    // The initial text (markup when the definition says so), then what the
    // bound variable holds (which writes the variable when it has none yet).
    setTextValue(m_def->m_initialText, m_def->m_html != 0);
    // Copied because toString returns a pointer into m_text. Without a rescale wrapper the setText
    // below finds the text unchanged, so it keeps any markup and only writes the variable.
    const String current(toString());
    setText(current, false);
    // advance does nothing but poll the bound variable, so a field without one need not be
    // advanced.
    setNeedsAdvance(getVariableName().length() != 0);
    if (player && player->isAS3()) {
        if (ASClass* cls = player->getAS3Engine().findClass(String("flash.text"), String("TextField"), true))
            setClass(cls);
    }
}

EditTextCharacter::~EditTextCharacter() = default;

// Answers from its own list without asking Character::is, so an id added to a base class must be
// added here too.
bool EditTextCharacter::is(int classId) const
{
    return classId == CLASS_EDIT_TEXT_CHARACTER || classId == CLASS_CHARACTER || classId == CLASS_EVENT_DISPATCHER
        || classId == 0;
}

// More than a getter: when the bound variable holds a different text, that text is taken over as
// plain text and laid out again. The pointer returned is into m_text and lasts only until the text
// changes.
const char* EditTextCharacter::toString()
{
    if (getVariableName().length() != 0) {
        String member;
        ASValue value;
        ASObject* target = findVariableTarget(&member);
        // A variable that names the field itself says nothing about its text.
        if (target && target->getMember(-1, member, &value) && !(value.isObject() && value.toObject() == this)) {
            const String text(value.toString());
            if (text != m_text)
                setTextValue(text, false);
        }
    }
    return m_text.c_str();
}

// Reads the fields as they stand. M_TEXT does not poll the bound variable, so a change there shows
// only after the next toString, which advance calls.
bool EditTextCharacter::getStandardMember(int member, ASValue* out)
{
    switch (member) {
    case M_TEXT:
        out->setString(m_text);
        return true;
    case M_HTMLTEXT:
        out->setString(m_htmlText);
        return true;
    case M_TEXTWIDTH:
        out->setNumber(m_textBounds.xMax - m_textBounds.xMin);
        return true;
    case M_TEXTHEIGHT:
        out->setNumber(m_textBounds.yMax - m_textBounds.yMin);
        return true;
    case M_TEXTCOLOR:
        out->setNumber(rgbNumber(m_color));
        return true;
    case M_BORDER:
        out->setBool(m_def->m_border != 0);
        return true;
    case M_MULTILINE:
        out->setBool(m_multiline != 0);
        return true;
    case M_WORDWRAP:
        out->setBool(m_wordWrap != 0);
        return true;
    case M_TYPE:
        out->setString(m_readOnly ? "dynamic" : "input");
        return true;
    case M_BACKGROUNDCOLOR:
        out->setNumber(rgbNumber(m_backgroundColor));
        return true;
    case M_STYLE_SHEET:
        out->setObject(m_styleSheet.get());
        return true;
    case M_MAX_CHARS:
        out->setInt(m_maxChars);
        return true;
    case M_DISPLAY_AS_PASSWORD:
        out->setBool(m_password != 0);
        return true;
    case M_RESTRICT:
        *out = m_restrict;
        return true;
    case M_NUM_LINES:
        out->setInt(m_lines.size());
        return true;
    default:
        return Character::getStandardMember(member, out);
    }
}

bool EditTextCharacter::getMember(const String& name, ASValue* out)
{
    // The built-in table comes first, so its names hide equal ones that Character would find.
    if (getBuiltinMember(BUILTIN_EDIT_TEXT, name, out))
        return true;
    return Character::getMember(name, out);
}

// Called for its side effect of fetching the variable; the returned text is not needed.
void EditTextCharacter::advance(float)
{
    toString();
}

// The style sheet and a restriction given as an object are held by this class, so Character's
// marking does not cover them.
void EditTextCharacter::thisAlive()
{
    Character::thisAlive();
    markReached(m_styleSheet.get());
    markReached(m_restrict.toObject());
}

// Takes the point in the space the field's matrix maps into and brings it back to the field's own:
// with a matrix that only moves by 100, x 110 is tested as 10. The box edges count as inside.
Character* EditTextCharacter::findShapeHit(float x, float y)
{
    if (!isVisible())
        return nullptr;
    Point local;
    local.x = x;
    local.y = y;
    getMatrix().transformByInverse(&local);
    const bool inside = local.x >= m_bounds.xMin && local.x <= m_bounds.xMax && local.y >= m_bounds.yMin
        && local.y <= m_bounds.yMax;
    return inside ? this : nullptr;
}

// The flag is ignored, as the box is the field's only shape for hits.
bool EditTextCharacter::hitTestPoint(float x, float y, bool)
{
    return findShapeHit(x, y) != nullptr;
}

// With version-3 scripts a read-only field can take focus too; otherwise only an editable one can.
bool EditTextCharacter::canReceiveFocus()
{
    Player* player = getPlayer();
    if (player && player->isAS3())
        return true;
    return m_readOnly == 0;
}

void EditTextCharacter::updateWorldMatrix()
{
    Character::updateWorldMatrix();
    m_matrixChanged = 1;
}

void EditTextCharacter::updateWorldCxForm()
{
    Character::updateWorldCxForm();
    m_cxformChanged = 1;
}

// Reads the restriction as ranges: in "a-z", a sets low, the dash opens the range and z closes it.
// A code passes when an allowed range holds it and no excluded one does. An undefined or null
// restriction lets everything through.
bool EditTextCharacter::isCharAllowed(std::uint32_t code) const
{
    if (m_restrict.isUndefined() || (m_restrict.isObject() && !m_restrict.toObject()))
        return true;
    // Whole code points, so that a restriction can name characters beyond
    // 16 bits as well.
    struct Range
    {
        std::uint32_t low;
        std::uint32_t high;
    };
    std::vector<Range> allowed;
    std::vector<Range> excluded;
    std::vector<Range>* current = &allowed;
    bool rangeOpen = false;
    std::uint32_t low = 0;
    String buffer;
    const char* cursor = m_restrict.convertToString(buffer).c_str();
    while (const std::uint32_t c = decodeNextUtf8Char(&cursor)) {
        if (c == '-') {
            rangeOpen = true;
        } else if (c == '\\') {
            continue;
        } else if (c == '^') {
            // Each caret switches between the two lists: "a-z^m-p^0-9" allows a to z and 0 to 9
            // but excludes m to p.
            current = current == &allowed ? &excluded : &allowed;
        } else if (c == ' ') {
            rangeOpen = false;
        } else if (!rangeOpen) {
            low = c;
        } else {
            current->push_back(Range{low, c});
            rangeOpen = false;
        }
    }
    // With exclusions alone, as in "^0-9", everything else must be allowed, so the whole code
    // point range is put in first.
    if (allowed.empty())
        allowed.push_back(Range{0, 0x10FFFF});
    const auto holds = [code](const Range& range) { return range.low <= code && code <= range.high; };
    return std::any_of(allowed.begin(), allowed.end(), holds)
        && std::none_of(excluded.begin(), excluded.end(), holds);
}

// ------------------------------------------------------------------ content

void EditTextCharacter::setFontRescale(std::int32_t sizeDelta, float letterSpacing)
{
    // Fields already laid out are not touched; the new values reach a field when it next sets its
    // text or is laid out.
    s_forceLetterSpacing = letterSpacing;
    // A sizeDelta of 20 makes a font tag of size 20 to wrap around texts; 0 removes the wrapper.
    if (sizeDelta != 0) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "<font size='%d'>", int(sizeDelta));
        s_fontRescalePrev = prefix;
        s_fontRescaleEnd = "</font>";
    } else {
        s_fontRescalePrev.clear();
        s_fontRescaleEnd.clear();
    }
}

void EditTextCharacter::setTextValue(const String& text, bool html)
{
    // A text that already starts with a font size tag is not wrapped, so its own size wins and no
    // wrapper is nested in another.
    if (!s_fontRescalePrev.empty() && std::strncmp(text.c_str(), "<font size=", 11) != 0) {
        const std::string markup = s_fontRescalePrev + text.c_str() + s_fontRescaleEnd;
        // The kind must match as well as the bytes, since the same string is laid out differently
        // as plain text and as markup.
        if (markup == m_htmlText.c_str() && m_plainContent == !html)
            return;
        // Copied first: text may be one of the fields.
        const String given(text);
        m_htmlText = markup.c_str();
        // A plain text keeps its bytes; only the wrapper's size applies.
        m_text = html ? String("") : given;
        m_plainContent = !html;
    } else if (html) {
        if ((&text == &m_htmlText || text == m_htmlText) && !m_plainContent)
            return;
        m_htmlText = text;
        m_text = "";
        m_plainContent = false;
    } else {
        // Compared with m_text alone: a plain text equal to it changes nothing, even when the
        // field holds markup.
        if (&text == &m_text || text == m_text)
            return;
        // Copied first: text may be the markup field itself.
        const String plain(text);
        m_htmlText = plain;
        m_text = plain;
        m_plainContent = true;
    }
    // Puts the cursor at the end, counted in characters, not bytes. It must be set before
    // relayout, which updates the caret of an editable field. For markup m_text is still empty
    // here, so the cursor becomes 0.
    m_cursor = String::utf8CharCount(m_text.c_str(), m_text.length());
    relayout();
}

void EditTextCharacter::setText(const String& given, bool html)
{
    // Copied first: the text may be one of the fields that setting changes.
    const String text(given);
    setTextValue(text, html);
    // A variable write that comes back here (two fields bound to each
    // other's text) sets the value only.
    if (m_writingVariable || getVariableName().length() == 0)
        return;
    String member;
    ASObject* target = findVariableTarget(&member);
    if (!target)
        return;
    // Setting a member may run script that drops the last other reference to the target, so it is
    // held until the call returns.
    SmartPtr<ASObject> hold(target);
    ASValue value;
    value.setString(text);
    m_writingVariable = true;
    target->setMember(member, value);
    m_writingVariable = false;
}

// A name that parsePath cannot split is a member of the parent itself; otherwise the path part is
// looked up from the parent. The result is null without a parent or when the path leads nowhere,
// so callers must check it.
ASObject* EditTextCharacter::findVariableTarget(String* member)
{
    Character* start = getParent();
    if (!start)
        return nullptr;
    String path;
    if (!ASEnvironment::parsePath(getVariableName(), &path, member)) {
        *member = getVariableName();
        return start;
    }
    return start->findTarget(path.c_str());
}

void EditTextCharacter::relayout()
{
    // Each pass shrinks by how far the widest word overflowed; sizes are
    // whole pixels, so a pass or two usually fits it.
    constexpr int kFitPasses = 6;
    m_fitScale = 1.0f;
    layOut();
    for (int pass = 0; pass < kFitPasses && m_widestWord > 1.0f; ++pass) {
        // m_widestWord is a ratio, 1 meaning it fits. At 1.25 the scale goes from 1 to 0.792, the
        // last one percent being slack for rounding. Later passes shrink from the scale reached so
        // far.
        m_fitScale = m_fitScale / m_widestWord * 0.99f;
        layOut();
    }
}

void EditTextCharacter::layOut()
{
    // Everything a layout collects is emptied first, because relayout may run this several times
    // for one text.
    m_glyphMeshDirty = true;
    invalidate();
    m_textRecords.clear();
    m_lineRecords.clear();
    m_wordRecords.clear();
    m_floatRegions.clear();
    m_lines.clear();
    m_penY = 0.0f;
    m_lineDescent = 0.0f;
    m_widestWord = 1.0f;
    m_hasMissingGlyphs = 0;
    // A negative indent cannot push the first line out of the box: margin 10 with indent -15
    // starts at 0.
    m_penX = std::max(0.0f, m_leftMargin + m_indent);
    setTextBoundsToPoint(0.0f, 0.0f);
    // Without a font the field stays empty: no records, and text bounds of a single point.
    if (!m_font)
        return;
    if (m_htmlText.length() == 0 || m_plainContent) {
        array<TextFormatRun> formats;
        formats.push_back(baseFormat());
        // A plain text under the font rescale takes the size of the wrapper
        // it is stored in (its first tag); its own bytes are never read as
        // markup.
        if (m_plainContent && m_htmlText != m_text && m_htmlText.c_str()[0] == '<') {
            const char* markup = m_htmlText.c_str();
            if (const char* close = std::strchr(markup, '>')) {
                std::int32_t paragraphs = 0;
                // Only the inside of the tag is passed, without its brackets. The format used
                // below is the last in the list, so a format that the tag adds takes effect.
                openTag(String::fromBytes(markup + 1, close), formats, &paragraphs);
            }
        }
        const String plain(m_text);
        appendText(plain, formats.back(), false);
    } else {
        m_text = "";
        array<TextFormatRun> formats;
        parseHtml(formats);
    }
    finishLine(false);
    finishLine(true);
    if (!m_multiline && m_textRecords.size() > 1) {
        // A single-line field centres its text block vertically in the box.
        const float boxHeight = m_bounds.yMax - m_bounds.yMin;
        const float textHeight = m_textBounds.yMax + m_lineDescent - m_textBounds.yMin;
        // A box 40 high with text 20 high moves the text down by 10; text taller than the box
        // gives a negative delta and moves up.
        const float delta = (boxHeight - textHeight) / 2.0f;
        for (TextRecord& record : m_textRecords) {
            // Only records that carry their own y offset are shifted; for the others m_yOffset is
            // not marked as set.
            if (record.m_hasYOffset)
                record.m_yOffset += delta;
        }
    }
    // Runs after the centring, so the caret is worked out from the final record positions.
    if (!m_readOnly)
        updateCaret();
    if (Root* root = getRoot(); root && root->getPreloadGlyphs())
        preloadGlyphs(this, m_textRecords);
}

// The format before any tag applies, built from the field's own values. The cast drops the
// fraction of the height: 12.8 becomes 12.
TextFormatRun EditTextCharacter::baseFormat() const
{
    TextFormatRun format;
    format.m_font = m_font;
    format.m_size = std::int32_t(m_textHeight);
    format.m_color = m_color;
    return format;
}

} // namespace vantle
