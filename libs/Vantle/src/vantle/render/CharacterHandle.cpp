/*
 * Lets the host read and steer a character of a movie without holding on to a stale pointer.
 * Nearly every call first goes through getCharacter, which returns the held character or looks it
 * up again by its stored path, and then checks the class it needs. When there is no fitting
 * character, getters answer with a neutral value and setters do nothing. Calls that run script
 * keep the player and the character referenced until they return. The formatted text calls share
 * one static buffer.
 */
#include "vantle/render/CharacterHandle.h"

#include "vantle/display/ASDisplayObjectContainer.h"
#include "vantle/display/Character.h"
#include "vantle/display/DisplayList.h"
#include "vantle/display/Effect.h"
#include "vantle/display/SpriteInstance.h"
#include "vantle/display/display3D.h"
#include "vantle/geometry/finite.h"
#include "vantle/player/Player.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASEvent.h"
#include "vantle/script/ASNativeEventListenerFunction.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/WithStackEntry.h"
#include "vantle/script/call_method.h"
#include "vantle/text/EditTextCharacter.h"
#include "vantle/text/drawTextRecords.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vantle {

namespace {

// Script depths lie this far above the values the host gives.
constexpr std::int32_t kScriptDepthBase = 16384;

// Getters that return a reference need an object that outlives the call when there is no
// character.
const String& emptyString()
{
    static const String empty;
    return empty;
}

// The class is checked before the cast, and null passes through, so callers can chain this onto
// getCharacter or getParent with a single test.
SpriteInstance* asSprite(Character* character)
{
    return character && character->is(CLASS_SPRITE_INSTANCE) ? static_cast<SpriteInstance*>(character) : nullptr;
}

EditTextCharacter* asEditText(Character* character)
{
    return character && character->is(CLASS_EDIT_TEXT_CHARACTER) ? static_cast<EditTextCharacter*>(character)
                                                                  : nullptr;
}

ASDisplayObjectContainer* asContainer(Character* character)
{
    return character && character->is(CLASS_DISPLAY_OBJECT_CONTAINER)
        ? static_cast<ASDisplayObjectContainer*>(character)
        : nullptr;
}

// One buffer for both formatted setters, as the host's text calls run on the
// main thread only.
char s_formatBuffer[CharacterHandle::kFormatBufferSize];

// Formats into the shared buffer; a result that does not fit is cut before
// the first UTF-8 sequence that would be split, so the text stays valid.
const char* formatInto(const char* format, va_list args)
{
    const int written = std::vsnprintf(s_formatBuffer, sizeof s_formatBuffer, format, args);
    // A negative result means that formatting failed; the buffer is made an empty string rather
    // than left with partial output.
    if (written < 0) {
        s_formatBuffer[0] = 0;
        return s_formatBuffer;
    }
    // vsnprintf returns the length the whole text would have had, so a result as large as the
    // buffer already means that it was cut.
    if (std::size_t(written) >= sizeof s_formatBuffer) {
        std::size_t end = sizeof s_formatBuffer - 1;
        // Back off continuation bytes, then the lead byte they belong to.
        std::size_t cut = end;
        // Suppose two bytes of a three-byte sequence fitted. One continuation byte is stepped
        // over, the lead asks for 3 while 2 are there, and the end moves back to the lead. Had all
        // three fitted, the end would stay.
        while (cut > 0 && (std::uint8_t(s_formatBuffer[cut - 1]) & 0xC0) == 0x80)
            --cut;
        if (cut > 0 && (std::uint8_t(s_formatBuffer[cut - 1]) & 0x80)) {
            const std::uint8_t lead = std::uint8_t(s_formatBuffer[cut - 1]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (end - (cut - 1) < length)
                end = cut - 1;
        }
        s_formatBuffer[end] = 0;
    }
    return s_formatBuffer;
}

// The lengths of the matrix's axes, which setScaleRotation takes back.
void scalesOf(const Matrix& m, float* xScale, float* yScale)
{
    *xScale = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    *yScale = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
}

// The translation is the third column: x in row 0, y in row 1.
Point translationOf(const Matrix& m)
{
    return Point{m.m[0][2], m.m[1][2]};
}

} // namespace

CharacterHandle::CharacterHandle(Character* character)
{
    setCharacter(character);
}

// A value that holds no object, or an object that is not a character, sets no character; no
// conversion is tried.
CharacterHandle::CharacterHandle(const ASValue& value)
{
    ASObject* object = value.toObject();
    if (object && object->is(CLASS_CHARACTER))
        setCharacter(static_cast<Character*>(object));
}

CharacterHandle::CharacterHandle(const CharacterHandle& other)
    : m_player(other.m_player)
    , m_character(other.m_character)
    , m_path(other.m_path)
    , m_resolveByPath(other.m_resolveByPath)
{
}

CharacterHandle& CharacterHandle::operator=(const CharacterHandle& other)
{
    if (this == &other)
        return *this;
    // Lets the other handle look its character up again first, so that both end up with the
    // current one and not with one already taken off its list.
    other.getCharacter();
    m_player = other.m_player;
    m_character = other.m_character;
    m_path = other.m_path;
    return *this;
}

void CharacterHandle::setCharacter(Character* character)
{
    Character* held = m_character.get();
    // Setting the same character again changes nothing, so the stored path is not worked out anew
    // either.
    if (held && held == character)
        return;
    // Clearing drops the player and the path too; with a path left, getCharacter would find the
    // character again.
    if (!character) {
        m_player = nullptr;
        m_character = nullptr;
        m_path = String();
        return;
    }
    m_player = character->getPlayer();
    m_character = character;
    // The path is taken while the character is in place, as it is what getCharacter searches by
    // later. Handles that do not resolve by path keep it empty.
    m_path = m_resolveByPath ? character->getTargetPath() : String();
}

// Const for callers, yet it may replace m_character with what the search finds. Callers should
// fetch the pointer once per operation and test it for null, as a later call can give another
// character.
Character* CharacterHandle::getCharacter() const
{
    Character* held = m_character.get();
    if (held) {
        // A placed character, or a top-level one, is the answer; one taken
        // off its parent's list is looked up again by path.
        if (held->getDepth() != 0)
            return held;
        if (!held->getParent() && held->getId() == -1)
            return held;
    }
    // With no path or no player to search in, the held character is still the answer even when it
    // is off its parent's list; it may be null.
    RenderFX* owner = m_path.length() ? getOwner() : nullptr;
    if (!owner)
        return m_character.get();
    // The result's m_character is read directly. Going through its getCharacter could start
    // another search.
    Character* found = owner->find(m_path.c_str(), CharacterHandle()).m_character.get();
    // A failed search stores null but keeps the path, so the next call searches again and can pick
    // up a character placed since.
    m_character = found;
    return m_character.get();
}

RenderFX* CharacterHandle::getOwner() const
{
    Player* player = m_player.get();
    return player ? player->getRenderFX() : nullptr;
}

// Orders by the address of the resolved characters. A handle used as a key in an ordered container
// must therefore not come to resolve to another character while it is in there. Empty handles
// count as equal.
bool CharacterHandle::operator<(const CharacterHandle& other) const
{
    return getCharacter() < other.getCharacter();
}

const String& CharacterHandle::getName() const
{
    Character* c = getCharacter();
    return c ? c->getName() : emptyString();
}

CharacterHandle CharacterHandle::getParent() const
{
    Character* c = getCharacter();
    return CharacterHandle(c ? c->getParent() : nullptr);
}

// The array is emptied first, so it holds no old entries even when the handle is not a sprite and
// 0 is returned.
std::int32_t CharacterHandle::getChildren(array<CharacterHandle>& children) const
{
    children.resize(0);
    SpriteInstance* sprite = asSprite(getCharacter());
    if (!sprite)
        return 0;
    DisplayList& list = sprite->getDisplayList();
    for (std::int32_t i = 0; i < list.size(); ++i)
        children.push_back(CharacterHandle(list.getCharacter(i)));
    return children.size();
}

bool CharacterHandle::isVisible() const
{
    Character* c = getCharacter();
    return c && c->isVisible();
}

void CharacterHandle::setVisible(bool visible)
{
    Character* c = getCharacter();
    // An unchanged state returns early and so causes no needless invalidation.
    if (!c || c->isVisible() == visible)
        return;
    c->setVisible(visible);
    c->invalidate();
}

bool CharacterHandle::isEnabled() const
{
    Character* c = getCharacter();
    return c && c->isEnabled();
}

// Goes through the sprite's script member, as an assignment to it in script would; other
// characters are left alone.
void CharacterHandle::setEnabled(bool enabled)
{
    if (SpriteInstance* sprite = asSprite(getCharacter())) {
        ASValue value;
        value.setBool(enabled);
        sprite->setStandardMember(M_ENABLED, value);
    }
}

bool CharacterHandle::isEditText() const
{
    Character* c = getCharacter();
    return c && c->is(CLASS_EDIT_TEXT_CHARACTER);
}

bool CharacterHandle::isSprite() const
{
    return asSprite(getCharacter()) != nullptr;
}

Matrix CharacterHandle::getMatrix() const
{
    Character* c = getCharacter();
    return c ? c->getMatrix() : Matrix();
}

Point CharacterHandle::getPosition() const
{
    return translationOf(getMatrix());
}

Matrix CharacterHandle::getWorldMatrix() const
{
    Character* c = getCharacter();
    return c ? c->getWorldMatrix() : Matrix();
}

Point CharacterHandle::getWorldPosition() const
{
    return translationOf(getWorldMatrix());
}

void CharacterHandle::setMatrix(const Matrix& matrix)
{
    if (Character* c = getCharacter())
        c->setMatrix(matrix);
}

// Builds a fresh matrix from the axis lengths and the rotation of the old one and then writes the
// translation. For the lengths, an axis of (3, 4) counts as a scale of 5. A coordinate that is not
// finite becomes 0.
void CharacterHandle::setPosition(float x, float y)
{
    Character* c = getCharacter();
    if (!c)
        return;
    const Matrix& m = c->getMatrix();
    float xScale, yScale;
    scalesOf(m, &xScale, &yScale);
    Matrix placed;
    placed.setScaleRotation(xScale, yScale, m.getRotation());
    placed.m[0][2] = finiteOrZero(x);
    placed.m[1][2] = finiteOrZero(y);
    c->setMatrix(placed);
}

void CharacterHandle::setX(float x)
{
    // Passes the present y back in, so only x moves.
    setPosition(x, getPosition().y);
}

void CharacterHandle::setY(float y)
{
    setPosition(getPosition().x, y);
}

float CharacterHandle::getRotation() const
{
    return getMatrix().getRotation();
}

void CharacterHandle::setRotation(float degrees)
{
    Character* c = getCharacter();
    if (!c)
        return;
    const Matrix& m = c->getMatrix();
    float xScale, yScale;
    scalesOf(m, &xScale, &yScale);
    // Starts from a copy of the current matrix, unlike setPosition, since the character is to turn
    // where it stands.
    Matrix turned = m;
    // Degrees become radians here: 90 gives about 1.5708. getRotation returns the matrix's own
    // value without converting it back.
    turned.setScaleRotation(xScale, yScale, degrees * 0.017453294f);
    c->setMatrix(turned);
}

void CharacterHandle::getMatrix3D(Matrix4* matrix) const
{
    *matrix = Matrix4();
    // Only containers are asked for a 3D matrix; for other characters the caller gets the default
    // one set above.
    if (Character* c = asContainer(getCharacter()))
        getLocal3DMatrix(c, matrix);
}

void CharacterHandle::getWorldMatrix3D(Matrix4* matrix) const
{
    *matrix = Matrix4();
    if (Character* c = asContainer(getCharacter()))
        getWorld3DMatrix(c, matrix);
}

void CharacterHandle::getBounds(Rect* bounds) const
{
    *bounds = Rect();
    if (Character* c = getCharacter())
        c->getBounds(bounds);
}

void CharacterHandle::getWorldBounds(Rect* bounds) const
{
    *bounds = Rect();
    Character* c = getCharacter();
    if (!c)
        return;
    c->getBounds(bounds);
    // The bounds already include the character's own matrix, so the parent's world matrix takes
    // them the rest of the way; using the character's own would apply its matrix twice. Without a
    // parent they stay as they are.
    if (Character* parent = c->getParent())
        parent->getWorldMatrix().transform(bounds);
}

CxForm CharacterHandle::getCxForm() const
{
    Character* c = getCharacter();
    return c ? c->getCxForm() : CxForm();
}

void CharacterHandle::setCxForm(const CxForm& cxForm)
{
    if (Character* c = getCharacter())
        c->setCxForm(cxForm);
}

void CharacterHandle::setCxFormARGB(std::uint32_t multiplier, std::uint32_t offset)
{
    CxForm cxForm;
    // Rows red, green, blue, alpha; the packed colours hold alpha highest.
    const int shifts[4] = {16, 8, 0, 24};
    // Multipliers are scaled to 0 to 1 while offsets stay in 0 to 255. A multiplier of 0x80FF0000
    // gives red 1, green and blue 0 and alpha about 0.502; an offset of 0x00200000 adds 32 to red.
    for (int channel = 0; channel < 4; ++channel) {
        cxForm.m[channel][0] = float((multiplier >> shifts[channel]) & 0xFF) / 255.0f;
        cxForm.m[channel][1] = float((offset >> shifts[channel]) & 0xFF);
    }
    setCxForm(cxForm);
}

float CharacterHandle::getAlpha() const
{
    // Row 3 is alpha and column 0 the multiplier; the alpha offset in column 1 is not part of the
    // answer.
    return getCxForm().m[3][0];
}

// Replaces the whole colour transform with a default one that has this alpha, so colour factors
// set earlier do not stay. To keep them, change a copy from getCxForm and pass it to setCxForm.
void CharacterHandle::setAlpha(float alpha)
{
    CxForm cxForm;
    cxForm.m[3][0] = finiteOrZero(alpha);
    setCxForm(cxForm);
}

void CharacterHandle::display() const
{
    if (Character* c = getCharacter())
        c->display();
}

Character* CharacterHandle::markAsButton()
{
    Character* c = getCharacter();
    if (c)
        c->setMouseEnabled(true);
    return c;
}

void CharacterHandle::setRenderCallback(RenderCallback callback, void* userData)
{
    if (Character* c = getCharacter())
        c->setRenderCallback(callback, userData);
}

// Gives the depth as the display list holds it, with the script offset still in it: 16389 after
// setDepth(5) has moved a sprite.
std::int32_t CharacterHandle::getDepth() const
{
    Character* c = getCharacter();
    return c ? c->getDepth() : 0;
}

// Moves a sprite within a parent that is itself a sprite; in other cases nothing happens. If
// another sprite holds the wanted depth, the two swap.
void CharacterHandle::setDepth(std::int32_t depth)
{
    SpriteInstance* sprite = asSprite(getCharacter());
    SpriteInstance* parent = asSprite(sprite ? sprite->getParent() : nullptr);
    if (!parent)
        return;
    const std::int32_t target = depth + kScriptDepthBase;
    // Without this return the sprite would find itself as the holder and be swapped with itself.
    if (target == sprite->getDepth())
        return;
    DisplayList& list = parent->getDisplayList();
    Character* holder = list.getCharacterAtDepth(target);
    if (!holder) {
        list.changeDepth(sprite, target);
    } else if (holder->is(CLASS_SPRITE_INSTANCE)) {
        // The holder takes the old depth first (it lands in front of the
        // sprite there), then the sprite moves to the freed one.
        list.changeDepth(holder, sprite->getDepth());
        list.changeDepth(sprite, target);
    } else {
        // A holder that is not a sprite keeps its depth, and the whole call has no effect.
        return;
    }
    parent->invalidate();
}

std::int32_t CharacterHandle::getNextHighestDepth() const
{
    SpriteInstance* sprite = asSprite(getCharacter());
    return sprite ? sprite->getNextHighestDepth() : 0;
}

void CharacterHandle::removeFromParent()
{
    Character* c = getCharacter();
    if (!c)
        return;
    Character* parent = c->getParent();
    if (!parent)
        return;
    parent->removeDisplayObjectAt(c);
    // Only the pointer is cleared. The path stays, so a handle that resolves by path can find a
    // character placed there later.
    m_character = nullptr;
}

CharacterHandle CharacterHandle::duplicate(const char* name, std::int32_t depth) const
{
    Character* c = getCharacter();
    if (!c)
        return CharacterHandle();
    // A null name becomes an empty one. If no clone comes back, the handle returned is empty.
    return CharacterHandle(c->cloneDisplayObject(String(name ? name : ""), depth));
}

void CharacterHandle::addChild(const CharacterHandle& child)
{
    // The container and the child are both resolved before either is used; if one is missing,
    // nothing changes.
    ASDisplayObjectContainer* container = asContainer(getCharacter());
    Character* added = child.getCharacter();
    if (container && added)
        container->addChildObject(added);
}

void CharacterHandle::removeChild(const CharacterHandle& child)
{
    ASDisplayObjectContainer* container = asContainer(getCharacter());
    Character* removed = child.getCharacter();
    if (container && removed)
        container->removeChildObject(removed);
}

const Effect& CharacterHandle::getEffect() const
{
    static const Effect empty;
    Character* c = getCharacter();
    return c ? c->getEffect() : empty;
}

void CharacterHandle::setFilterColor(std::int32_t index, std::uint32_t color)
{
    Character* c = getCharacter();
    if (!c)
        return;
    // The character's effect is const here, so a copy is changed and set back, and only when
    // setFilterColor accepts the index and colour.
    Effect copy(c->getEffect());
    if (copy.setFilterColor(index, color))
        c->setEffect(copy);
}

std::int32_t CharacterHandle::getCurrentFrame() const
{
    SpriteInstance* sprite = asSprite(getCharacter());
    return sprite ? sprite->getCurrentFrame() : 0;
}

std::int32_t CharacterHandle::getFrameCount() const
{
    SpriteInstance* sprite = asSprite(getCharacter());
    return sprite ? sprite->getFrameCount() : 0;
}

bool CharacterHandle::isPlaying() const
{
    SpriteInstance* sprite = asSprite(getCharacter());
    return sprite && sprite->getPlayState() == Character::PLAY;
}

void CharacterHandle::play()
{
    if (SpriteInstance* sprite = asSprite(getCharacter()))
        sprite->setPlayState(Character::PLAY);
}

void CharacterHandle::stop()
{
    if (SpriteInstance* sprite = asSprite(getCharacter()))
        sprite->setPlayState(Character::STOP);
}

void CharacterHandle::gotoAndStop(std::int32_t frame)
{
    if (SpriteInstance* sprite = asSprite(getCharacter())) {
        // The jump comes first, so the play state set after it holds whatever the jump itself did
        // to it.
        sprite->gotoFrame(frame);
        sprite->setPlayState(Character::STOP);
    }
}

void CharacterHandle::gotoAndPlay(std::int32_t frame)
{
    if (SpriteInstance* sprite = asSprite(getCharacter())) {
        sprite->gotoFrame(frame);
        sprite->setPlayState(Character::PLAY);
    }
}

void CharacterHandle::gotoAndStop(const char* label)
{
    SpriteInstance* sprite = asSprite(getCharacter());
    // An unknown label leaves the play state as it was: a playing sprite plays on.
    if (sprite && label && sprite->gotoLabeledFrame(label))
        sprite->setPlayState(Character::STOP);
}

// Returns true only when the label was found and the sprite was set playing, so the caller can
// fall back to something else.
bool CharacterHandle::gotoAndPlay(const char* label)
{
    SpriteInstance* sprite = asSprite(getCharacter());
    if (!sprite || !label || !sprite->gotoLabeledFrame(label))
        return false;
    sprite->setPlayState(Character::PLAY);
    return true;
}

std::int32_t CharacterHandle::getLabelFrame(const char* label) const
{
    SpriteInstance* sprite = asSprite(getCharacter());
    // -1 stands for no sprite or a null label, as 0 could be taken for a frame.
    return sprite && label ? sprite->findLabeledFrame(String(label)) : -1;
}

// The field's own setter: it lays the text out again and writes the bound
// script variable, as a script assignment would.
void CharacterHandle::setTextAs(const char* text, bool html)
{
    // Null text clears the field, as it is passed on as an empty string.
    if (EditTextCharacter* field = asEditText(getCharacter()))
        field->setText(String(text ? text : ""), html);
}

void CharacterHandle::setText(const String& text)
{
    // The text travels as a C string, so it ends at its first zero byte.
    setTextAs(text.c_str(), false);
}

void CharacterHandle::setHtmlText(const String& text)
{
    setTextAs(text.c_str(), true);
}

const String& CharacterHandle::getText() const
{
    EditTextCharacter* field = asEditText(getCharacter());
    return field ? field->m_text : emptyString();
}

const String& CharacterHandle::getHtmlText() const
{
    EditTextCharacter* field = asEditText(getCharacter());
    return field ? field->m_htmlText : emptyString();
}

void CharacterHandle::preloadGlyphs()
{
    if (EditTextCharacter* field = asEditText(getCharacter()))
        vantle::preloadGlyphs(field, field->m_textRecords);
}

bool CharacterHandle::hasMissingGlyphs() const
{
    EditTextCharacter* field = asEditText(getCharacter());
    return field && field->m_hasMissingGlyphs != 0;
}

// The result points into the shared buffer and lasts until the next formatted call. It must not be
// passed as an argument to another one, which would read the buffer while writing it.
const char* CharacterHandle::formatText(const char* format, ...)
{
    if (!format) {
        s_formatBuffer[0] = 0;
        return s_formatBuffer;
    }
    va_list args;
    va_start(args, format);
    const char* text = formatInto(format, args);
    va_end(args);
    return text;
}

void CharacterHandle::setTextFormatted(const char* format, ...)
{
    // Checked before formatting, so a handle without a text field costs no formatting and leaves
    // an earlier formatText result intact.
    if (!format || !isEditText())
        return;
    va_list args;
    va_start(args, format);
    const char* text = formatInto(format, args);
    va_end(args);
    setTextAs(text, false);
}

void CharacterHandle::setHtmlTextFormatted(const char* format, ...)
{
    if (!format || !isEditText())
        return;
    va_list args;
    va_start(args, format);
    const char* text = formatInto(format, args);
    va_end(args);
    setTextAs(text, true);
}

// The slot is looked up by name first and passed along with the name. Without a character the
// value returned is a default one.
ASValue CharacterHandle::getMember(const String& name) const
{
    ASValue out;
    if (Character* c = getCharacter())
        c->getMember(c->findSlot(name), name, &out);
    return out;
}

void CharacterHandle::setMember(const String& name, const ASValue& value)
{
    if (Character* c = getCharacter())
        c->setMember(c->findSlot(name), name, value);
}

// Calls a script method with the character as its this object. Arguments go over the environment's
// stack, so whatever is pushed must be dropped again before returning.
ASValue CharacterHandle::invokeMethod(const String& name, const ASValue* arguments, std::int32_t count)
{
    Character* c = getCharacter();
    if (!c)
        return ASValue();
    // The method may make the host reset the movie: the player goes last.
    SmartPtr<Player> heldPlayer(c->getPlayer());
    SmartPtr<Character> held(c);
    ASValue function;
    c->getMember(c->findSlot(name), name, &function);
    // The code runs in the environment of a sprite: the character's own if it is one, otherwise
    // its parent's. A text field on a sprite thus uses that sprite. With neither, the result is
    // the value false.
    Character* target = asSprite(c) ? c : asSprite(c->getParent());
    if (!target) {
        ASValue no;
        no.setBool(false);
        return no;
    }
    Player* player = c->getPlayer();
    ASEnvironment temporary(player);
    ASEnvironment* env = &temporary;
    // The sprite's own environment serves movies that are not AS3; the temporary one is used in
    // all other cases.
    if (player && !player->isAS3() && target->getEnvironment())
        env = target->getEnvironment();
    // A null array or a negative count means a call without arguments.
    if (!arguments || count < 0)
        count = 0;
    // Pushed from last to first, so that the first argument ends on top: for three, 2, 1 and 0 are
    // pushed, and the top index passed to call_method is that of argument 0.
    for (std::int32_t i = count; i-- > 0;)
        env->push(arguments[i]);
    ASValue self;
    self.setObject(c);
    ASValue result = call_method(function, env, self, count, env->getTopIndex(), name.c_str());
    // The environment may be the sprite's own and live on, so its stack must be left as it was
    // found.
    env->drop(count);
    return result;
}

ASValue CharacterHandle::getVariable(const char* path) const
{
    SpriteInstance* sprite = asSprite(getCharacter());
    if (!sprite || !path)
        return ASValue();
    // An empty with stack: the name is resolved without any with block of a running script.
    array<WithStackEntry> noWith;
    return sprite->getEnvironment()->getVariable(String(path), noWith);
}

void CharacterHandle::setVariable(const char* path, const ASValue& value)
{
    SpriteInstance* sprite = asSprite(getCharacter());
    if (!sprite || !path)
        return;
    array<WithStackEntry> noWith;
    sprite->getEnvironment()->setVariable(String(path), value, noWith);
}

String CharacterHandle::getPath() const
{
    Character* c = getCharacter();
    return c ? c->getTargetPath() : String();
}

ASValue CharacterHandle::toASValue() const
{
    ASValue value;
    value.setObject(getCharacter());
    return value;
}

void CharacterHandle::addEventListener(const String& type, NativeEventHandler handler, void* userData,
    bool useCapture, std::int32_t priority)
{
    Character* c = getCharacter();
    if (!c)
        return;
    // The smart pointer keeps the new listener alive while it is being registered and drops this
    // method's reference afterwards.
    SmartPtr<ASNativeEventListenerFunction> listener(
        new ASNativeEventListenerFunction(c->getPlayer(), handler, userData));
    c->addListener(type, listener.get(), useCapture, priority, false);
}

void CharacterHandle::removeEventListener(const String& type, NativeEventHandler handler, bool useCapture)
{
    Character* c = getCharacter();
    if (!c)
        return;
    // A new listener with the same handler stands for the one to remove. No user data can be
    // given, so callers cannot pick between two registrations of one handler that differ only in
    // that.
    SmartPtr<ASNativeEventListenerFunction> listener(
        new ASNativeEventListenerFunction(c->getPlayer(), handler, nullptr));
    c->removeListener(type, listener.get(), useCapture);
}

void CharacterHandle::dispatchEvent(const String& type, const EventArgument* arguments, std::int32_t count)
{
    Character* c = getCharacter();
    Player* player = c ? c->getPlayer() : nullptr;
    if (!player)
        return;
    // A listener may make the host reset the movie: the player goes last.
    SmartPtr<Player> heldPlayer(player);
    SmartPtr<Character> held(c);
    SmartPtr<ASObject> made(player->getAS3Engine().createObject(String("flash.events"), String("Event")));
    // Creation can fail or give something else than an event; the cast below relies on this check,
    // and nothing is dispatched then.
    if (!made || !made->is(CLASS_EVENT))
        return;
    ASEvent* event = static_cast<ASEvent*>(made.get());
    // The event's own fields are set before the arguments, so an argument that writes to one of
    // them has the last word.
    event->m_type = type;
    event->m_bubbles = false;
    event->m_stopImmediate = false;
    event->m_phase = 1;
    event->m_target = nullptr;
    event->m_currentTarget = nullptr;
    // A negative count reads up to the record with an empty name: only for
    // arrays that the caller terminates.
    for (std::int32_t i = 0; arguments && (count < 0 || i < count); ++i) {
        const EventArgument& argument = arguments[i];
        // An empty name ends the list even when count says there are more records.
        if (argument.name.length() == 0)
            break;
        const as_standard_member member = vantle::getStandardMember(argument.name);
        // Names that are not standard members, and standard ones that the event does not accept,
        // are stored as ordinary members instead.
        if (member < 0 || !event->setStandardMember(member, argument.value))
            event->setMember(argument.name, argument.value);
    }
    // Naming the base class calls its version directly and passes by any override in the
    // character's class.
    c->ASEventDispatcher::dispatchEvent(event);
}

} // namespace vantle
