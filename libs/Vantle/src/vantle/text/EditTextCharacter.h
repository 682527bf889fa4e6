#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/display/Character.h"
#include "vantle/geometry/RGBA.h"
#include "vantle/geometry/Rect.h"
#include "vantle/render/GlyphBatch.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/PropertyTable.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/TextFormatRun.h"
#include "vantle/text/TextRecord.h"

#include <cstdint>
#include <string>

namespace vantle {

class ASKeyboardEvent;
class Font;

// Set: odd text sizes are laid out one pixel larger.
extern bool s_forcePrettyFonts;

// The display object of a text field: its text twice (the markup source and
// the plain text left when the markup is taken away), its format copied
// from the definition, the laid-out runs, the line table and the caret.
// Content goes in through setTextValue and setText and is laid out again by
// relayout; a field bound to a script variable follows it every frame.
class EditTextCharacter : public Character
{
public:
    // A box that an inline image floats in: kind 1 left, any other right.
    struct FloatRegion
    {
        std::int32_t kind = 0;
        float xMin = 0.0f;
        float xMax = 0.0f;
        float yMin = 0.0f;
        float yMax = 0.0f;
    };
    // One finished line: its first glyph and how many glyphs it has, line
    // breaks included.
    struct LineEntry
    {
        std::int32_t firstGlyph = 0;
        std::int32_t glyphCount = 0;
    };

    EditTextCharacter(Player* player, Character* parent, EditTextCharacterDef* definition, std::int32_t id);
    ~EditTextCharacter() override;

    bool is(int classId) const override;
    // The text, refreshed from the bound variable first.
    const char* toString() override;
    bool getStandardMember(int member, ASValue* out) override;
    // The write side of the field's members; most of them lay the text out
    // again. Other members go to the character.
    bool setStandardMember(int member, const ASValue& value) override;
    // The text-field methods first, then the members of the object.
    bool getMember(const String& name, ASValue* out) override;
    using ASObject::getMember;
    void advance(float deltaTime) override;
    void thisAlive() override;
    // The field itself when the point (in the parent's space) lies in its
    // box, edges included; null when the field is hidden.
    Character* findShapeHit(float x, float y) override;
    bool hitTestPoint(float x, float y, bool testShape) override;
    bool canReceiveFocus() override;
    // An editable field that gains the focus puts the caret at the end and
    // turns the keyboard's text entry on; losing it turns text entry off.
    void onFocus() override;
    void onKillFocus() override;
    void updateWorldMatrix() override;
    void updateWorldCxForm() override;
    // Outside the render handler's replay of queued characters, queues this
    // field; in the replay, draws background, border, filter emulation, the
    // text (or its cached quads) and the caret.
    void display() override;
    CharacterDef* getCharacterDef() override { return m_def.get(); }

    bool isEditable() const { return m_readOnly == 0; }
    const String& getVariableName() const { return m_def->m_variableName; }
    // Whether key input may insert the code, under the restrict string.
    bool isCharAllowed(std::uint32_t code) const;

    // Edits the plain text from a "keyDown" event: caret keys, erasing,
    // enter and typing under the character limit and the restrict string.
    void onKeyDown(ASKeyboardEvent* event);
    // Copies the paragraph and character members of a TextFormat-like
    // object into the whole field and lays it out again.
    void setTextFormat(ASObject* format);

    // Content. The markup of the font rescale is put around every text that
    // does not carry its own size; setting what is there already ends
    // early. Plain text is kept in both fields and laid out as it stands:
    // its '<' and '&' are characters, never markup.
    void setTextValue(const String& text, bool html);
    // setTextValue, then the text is written to the bound variable (even
    // when it changed nothing); a write that comes back to this field while
    // it runs sets the value only.
    void setText(const String& text, bool html);
    // Rebuilds the runs, lines and bounds from the content. A word wider
    // than a line is never cut: the whole text is laid out again at smaller
    // sizes until every word fits a line.
    void relayout();
    // The size delta put around every text of every field as markup, and
    // the letter spacing added to every advance. Fields keep their runs
    // until their next relayout.
    static void setFontRescale(std::int32_t sizeDelta, float letterSpacing);

    // Layout.
    // Lays out UTF-8 text in one format; appendToText marks markup content:
    // entities are decoded for display and the raw text joins m_text.
    void appendText(const String& text, TextFormatRun& format, bool appendToText);
    // Lays out one image as a glyph of its own: the host's image of source
    // inside the player's folder, else of source as it stands; a width or
    // height below 1 takes the image's. A floating format places it at the
    // line's side at once. A source found nowhere adds nothing.
    void appendImage(const String& source, std::int32_t width, std::int32_t height, const TextFormatRun& format);
    // Places the open word; closes the open line when it does not fit or
    // when forced.
    void finishLine(bool force);
    void setTextBoundsToPoint(float x, float y);
    // The box of character index; countRunEnds lets the end of the last run
    // take an index too (the place after the last character).
    void getCharBounds(std::int32_t index, Rect* out, bool countRunEnds);
    void updateCaret();

    // Markup: lays out the pieces of m_htmlText between its tags, each in
    // the format on top of formatStack (empty on entry; its first entry,
    // the field's own format, is never popped), and rebuilds m_text. A '<'
    // without a later '>' ends the markup there.
    void parseHtml(array<TextFormatRun>& formatStack);
    // The text between a tag's '<' and '>' into attributes: the tag's name
    // under "name", then each name='value' or name="value". A closing tag
    // adds nothing.
    static void parseTagAttributes(const String& tagText, PropertyTable& attributes);
    // Changes format by the style properties (a rule of the style sheet or
    // a style attribute); fonts that change are new fonts of player. A null
    // table changes nothing.
    static void applyTextStyle(Player* player, TextFormatRun& format, const PropertyTable* properties);

    SmartPtr<EditTextCharacterDef> m_def;
    array<TextRecord> m_textRecords;
    array<TextRecord> m_lineRecords;
    array<TextRecord> m_wordRecords;
    array<FloatRegion> m_floatRegions;
    array<LineEntry> m_lines;
    // The quads of the last main pass, replayed while the layout and the
    // glyph caches stay as they were.
    GlyphBatch m_glyphMesh;
    GlyphBatch::Validity m_glyphMeshStamps;
    bool m_glyphMeshDirty = true;
    std::uint8_t m_matrixChanged = 1;
    std::uint8_t m_cxformChanged = 1;
    Rect m_textBounds;
    String m_text;
    String m_htmlText;
    // Set while the content came in as plain text: m_text is laid out as it
    // stands (under the font rescale's wrapper when m_htmlText carries one).
    bool m_plainContent = false;
    std::uint8_t m_hasFocus = 0;
    std::int32_t m_cursor = 0;
    float m_caretX = 0.0f;
    float m_caretY = 0.0f;
    float m_penX = 0.0f;
    float m_penY = 0.0f;
    float m_lineDescent = 0.0f;
    // The share of its format's size each run is laid out at: below 1 once
    // the relayout shrank the text to fit a word wider than a line.
    float m_fitScale = 1.0f;
    // How many times wider than the room of its line the widest word of the
    // layout came out (1 while every word fits).
    float m_widestWord = 1.0f;
    // A string, or a null object for no restriction.
    ASValue m_restrict;
    std::int32_t m_maxChars = 0;
    std::uint8_t m_wordWrap = 0;
    std::uint8_t m_multiline = 0;
    std::uint8_t m_password = 0;
    std::uint8_t m_readOnly = 0;
    std::uint8_t m_hasMissingGlyphs = 0;
    Rect m_bounds;
    RGBA m_color;
    float m_textHeight = 12.0f;
    SmartPtr<Font> m_font;
    std::int32_t m_alignment = 0;
    float m_leftMargin = 0.0f;
    float m_rightMargin = 0.0f;
    float m_indent = 0.0f;
    float m_leading = 0.0f;
    float m_letterSpacing = 0.0f;
    RGBA m_backgroundColor{255, 255, 255, 255};
    SmartPtr<ASObject> m_styleSheet;
    weak_ptr<ASObject> m_glyphTransforms;

    static std::string s_fontRescalePrev;
    static std::string s_fontRescaleEnd;
    static float s_forceLetterSpacing;

private:
    // The object a bound variable lives on, and the member's name: the
    // parent, or the target its path names from there.
    ASObject* findVariableTarget(String* member);
    // The field's own font, size (whole pixels) and colour, nothing else.
    TextFormatRun baseFormat() const;
    // One layout pass of the content at m_fitScale.
    void layOut();
    // An opening tag of the markup: its format pushed, or its line break
    // or image laid out.
    void openTag(const String& tagText, array<TextFormatRun>& formatStack, std::int32_t* paragraphs);
    void flushRun(const TextRecord& run);
    // The run placed beside the lines at once, and its box kept as a float
    // region that later lines leave room for.
    void addFloatingImage(const TextRecord& run, const TextFormatRun& format, float width, float height);
    // The bitmap of an inline image's source, or null.
    SmartPtr<BitmapInfo> loadInlineImage(const char* source);
    // The glyph scale of the FreeType provider (1 without one), and the
    // world scale k that glyphs made below scale 1 are grown by.
    float getGlyphScale(float* k);
    // The widths that the float region beside the open line takes on the
    // left and on the right.
    void getFloatWidths(float* left, float* right);
    void getLineMetrics(const array<TextRecord>& runs, float* ascent, float* height) const;
    void positionLine(array<TextRecord>& runs, float x, float top, float ascent, float height);
    void alignLine(std::int32_t alignment, array<TextRecord>& runs, float freeWidth);
    float boxWidth() const { return m_bounds.xMax - m_bounds.xMin; }
    // Display steps: the queued item's bounds, the box and its outline, and
    // the text drawn once per filter of the effect.
    void queueForDisplay();
    void drawBackground();
    void drawFilterPasses(float offsetX, float offsetY);
    void drawCaret();
    // The text-entry flag of the framework's keyboard, when there is one.
    static void setKeyboardTextEntry(bool on);
    // The field's font after a format asks for another name or style: an
    // exported font that already matches, else one derived from it (the
    // exported one stays as loaded), else a new font.
    SmartPtr<Font> findFormatFont(const String& name, bool bold, bool italic);

    // Set while setText writes the bound variable.
    bool m_writingVariable = false;
};

} // namespace vantle
