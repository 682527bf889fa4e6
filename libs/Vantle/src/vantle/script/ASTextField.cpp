/*
 * Makes text fields for scripts and lets them read or change a field's format and text, working on
 * the EditTextCharacter behind the receiver. The methods acting on an existing field narrow the
 * receiver through fieldOf first and stop there when it is something else. Answers travel through
 * fn.result: getTextFormat lets the TextFormat constructor fill it and then adds members by name,
 * while getCharBoundaries and getLineText compute theirs from the field's layout. The version-2
 * class object built at the end also carries the style-sheet constructor.
 */
#include "vantle/script/ASTextField.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASCppFunction.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASRectangle.h"
#include "vantle/script/ASStyleSheet.h"
#include "vantle/script/ASTextFormat.h"
#include "vantle/script/ASValue.h"
#include "vantle/script/ClassId.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/EditTextCharacterDef.h"
#include "vantle/text/Font.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace vantle {

namespace {

// The class id is tested before the cast because a script can call these functions on an object of
// any class.
EditTextCharacter* fieldOf(const FunctionCall& fn)
{
    ASObject* self = fn.thisPtr;
    return self && self->is(CLASS_EDIT_TEXT_CHARACTER) ? static_cast<EditTextCharacter*>(self) : nullptr;
}

// The new field is returned as a bare pointer: ctor wraps it at once, and a caller of newOp has to
// take its own reference.
EditTextCharacter* makeField(Player* player)
{
    SmartPtr<EditTextCharacterDef> definition(new EditTextCharacterDef(player, 0, 0));
    return new EditTextCharacter(player, nullptr, definition.get(), 0);
}

// Text the player keeps once for the whole run; a plain copy without one.
void setInterned(Player* player, ASValue& value, const String& text)
{
    const String* permanent = player ? player->getPermanentString(text) : nullptr;
    if (permanent)
        value.setString(*permanent);
    else
        value.setString(text);
}

} // namespace

void ASTextField::ctor(const FunctionCall& fn)
{
    Player* player = fn.env ? fn.env->getPlayer() : nullptr;
    // Holds the field until the result refers to it; when the call has no result, the field is let
    // go on return.
    SmartPtr<ASObject> field(makeField(player));
    if (fn.result)
        fn.result->setObject(field.get());
}

ASObject* ASTextField::newOp(Player* player)
{
    return makeField(player);
}

void ASTextField::init(const FunctionCall&)
{
}

void ASTextField::setTextFormat(const FunctionCall& fn)
{
    EditTextCharacter* field = fieldOf(fn);
    if (!field || fn.nargs != 1)
        return;
    // An argument without an object is ignored in the same way as an object of another class.
    ASObject* format = fn.arg(0).toObject();
    if (format && format->is(CLASS_TEXT_FORMAT))
        field->setTextFormat(format);
}

void ASTextField::getTextFormat(const FunctionCall& fn)
{
    EditTextCharacter* field = fieldOf(fn);
    if (!field || !fn.result)
        return;
    // Keeps the field alive until its last value has been read, whatever the calls in between
    // release.
    SmartPtr<EditTextCharacter> hold(field);
    // The constructor puts the new format in fn.result, so the pointer taken from it is borrowed
    // and the result must not be replaced before the last put. Call arguments become members
    // first; the field's values then overwrite those of the same name, while one that is not
    // written here, such as "underline", keeps its argument.
    ASTextFormat::ctor(fn);
    ASObject* format = fn.result->toObject();
    if (!format)
        return;
    Player* player = field->getPlayer();
    auto put = [format](const char* name, const ASValue& value) { format->setMember(String(name), value); };
    put("leftMargin", ASValue(double(field->m_leftMargin)));
    put("indent", ASValue(double(field->m_indent)));
    put("rightMargin", ASValue(double(field->m_rightMargin)));
    put("leading", ASValue(double(field->m_leading)));
    // Scripts see the sum of the field's own spacing and the static extra, not the stored value
    // alone.
    const float letterSpacing = field->m_letterSpacing + EditTextCharacter::s_forceLetterSpacing;
    put("letterSpacing", ASValue(double(letterSpacing)));
    const RGBA& c = field->m_color;
    // Alpha takes the top byte, then red, green and blue. The signed conversion makes a color
    // negative once alpha reaches 128: opaque red packs to 0xFFFF0000 and is reported as -65536.
    const std::uint32_t packed =
        std::uint32_t(c.a) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b);
    put("color", ASValue(double(std::int32_t(packed))));
    put("size", ASValue(double(field->m_textHeight)));
    static const char* const kAlignments[] = {"left", "right", "center", "justify"};
    // The range test guards the table index; an alignment outside 0 to 3 writes no "align" here.
    if (field->m_alignment >= 0 && field->m_alignment < 4) {
        ASValue align;
        setInterned(player, align, String(kAlignments[field->m_alignment]));
        put("align", align);
    }
    // A field without a font gets none of "font", "bold" and "italic" from here.
    if (Font* font = field->m_font.get()) {
        ASValue name;
        setInterned(player, name, font->getName());
        put("font", name);
        ASValue flag;
        flag.setBool(font->m_bold != 0);
        put("bold", flag);
        flag.setBool(font->m_italic != 0);
        put("italic", flag);
    }
}

void ASTextField::appendText(const FunctionCall& fn)
{
    EditTextCharacter* field = fieldOf(fn);
    if (!field)
        return;
    SmartPtr<EditTextCharacter> hold(field);
    // A non-empty markup source decides the mode for the whole text, so on such a field the added
    // string is handed to setText as markup too.
    const bool html = field->m_htmlText.length() != 0;
    // Joined in a separate string, so the field's own text stays as it is until setText receives
    // the complete result.
    std::string text((html ? field->m_htmlText : field->m_text).c_str());
    const ASValue& added = fn.arg(0);
    // A value that is not a string adds nothing, yet setText still runs with the existing text.
    if (added.isString())
        text += added.toString().c_str();
    field->setText(String(text.c_str()), html);
}

void ASTextField::getCharBoundaries(const FunctionCall& fn)
{
    EditTextCharacter* field = fieldOf(fn);
    if (!field || !fn.result)
        return;
    ASRectangle* rectangle = ASRectangle::create(field->getPlayer());
    if (!rectangle) {
        fn.result->setObject(nullptr);
        return;
    }
    // Held by the result from here.
    fn.result->setObject(rectangle);
    Rect bounds;
    // The index is not checked here; getCharBounds gets it as converted, and its box is then
    // copied edge by edge.
    field->getCharBounds(fn.arg(0).toInt(), &bounds, false);
    rectangle->m_xMin = bounds.xMin;
    rectangle->m_xMax = bounds.xMax;
    rectangle->m_yMin = bounds.yMin;
    rectangle->m_yMax = bounds.yMax;
}

void ASTextField::getLineText(const FunctionCall& fn)
{
    EditTextCharacter* field = fieldOf(fn);
    if (!field || !fn.result)
        return;
    const std::int32_t line = fn.arg(0).toInt();
    // Lines count from 0, so the last valid number is one less than the table's size.
    if (line < 0 || line >= field->m_lines.size()) {
        fn.result->setString("");
        return;
    }
    // The line table counts glyphs; positions beyond the text are cut to it.
    const EditTextCharacter::LineEntry& entry = field->m_lines[line];
    // Counted in characters rather than bytes, because utf8Substring below is given character
    // positions.
    const std::int32_t length = String::utf8CharCount(field->m_text.c_str(), field->m_text.length());
    // With 10 characters of text, an entry starting at glyph 8 with 5 glyphs gives first 8 and end
    // 10, the sum 13 being cut to the length.
    const std::int64_t first = std::clamp<std::int64_t>(entry.firstGlyph, 0, length);
    // The sum is made in 64 bits so that it cannot overflow. Using first as the lower bound keeps
    // the range from running backwards: a negative glyph count yields an empty line.
    const std::int64_t end = std::clamp<std::int64_t>(std::int64_t(entry.firstGlyph) + entry.glyphCount, first, length);
    fn.result->setString(String::utf8Substring(field->m_text.c_str(), std::int32_t(first), std::int32_t(end)));
}

ASObject* createTextFieldClass(Player* player)
{
    ASObject* textField = new ASCppFunction(player, ASTextField::ctor);
    // Scripts write the style-sheet constructor as a member of TextField.
    ASValue styleSheet;
    // The constructor makes its own sheet from the call and ignores the receiver, so it works when
    // called as a member of this class object.
    styleSheet.setObject(new ASCppFunction(player, ASStyleSheet::ctor));
    textField->builtinMember(String("StyleSheet"), styleSheet);
    return textField;
}

} // namespace vantle
