#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/array.h"
#include "vantle/core/weak_ptr.h"
#include "vantle/render/BitmapInfo.h"
#include "vantle/display/CharacterExtras.h"
#include "vantle/geometry/CxForm.h"
#include "vantle/geometry/Matrix.h"
#include "vantle/geometry/Rect.h"
#include "vantle/script/ASEventDispatcher.h"

#include <cstdint>

namespace zanith::scene {
class ISceneNode;
}

namespace vantle {

class ActionBuffer;
struct SceneNodeParams;
class CharacterDef;
class DisplayList;
class Effect;
class ExecuteTag;
class MovieDefinitionSub;
struct swf_event;
class String;
struct Box3;
struct DragState;
struct Matrix4;
struct Point;
struct PointerRay;
struct RGBA;

// The base of every display object of a running movie. Its place in the
// parent (depth, clip depth, ratio) and its local transforms are pointers to
// shared records (the identity statics or a place tag's records); a script
// change copies the value into the extras record first. World transforms are
// cached behind dirty flags and recomputed from the highest dirty ancestor.
// The parent is held weakly: a dead one is dropped on the spot and the
// character then behaves as a top-level one.
class Character : public ASEventDispatcher
{
public:
    explicit Character(Player* player, Character* parent = nullptr, std::int32_t id = -1);
    ~Character() override;

    bool is(int classId) const override;
    bool setStandardMember(int member, const ASValue& value) override;
    bool getStandardMember(int member, ASValue* out) override;
    void clearRefs(std::int32_t generation) override;
    void thisAlive() override;
    void advance(float deltaTime) override;
    // Delivers to this character's listeners, then bubbles a bubbling event
    // out of its target phase to every living ancestor with phase 2.
    void dispatchEvent(ASEvent* event) override;

    // Hit tests and input, in the parent's coordinates.
    virtual Character* findShapeHit(float x, float y);
    virtual Character* findMouseTarget(float x, float y, Point* local);
    // The same along the pointer's ray in stage space, which 3D containers
    // meet with their plane; a plain character ignores the ray.
    virtual Character* findMouseTarget(float x, float y, const PointerRay& ray);
    virtual bool hitTestPoint(float x, float y, bool testShape);
    // The root's pointer position and buttons; zeros without a living parent.
    virtual void getMouseState(std::int32_t* x, std::int32_t* y, std::int32_t* buttons);
    virtual void onFocus();
    virtual void onKillFocus();
    virtual bool canReceiveFocus();
    virtual float getPixelScale();
    virtual MovieDefinitionSub* getMovieDefinition();
    virtual CharacterDef* findExportedResource(const String& name);

    // Timeline (sprites).
    enum PlayState { PLAY = 0, STOP = 1 };
    virtual void setPlayState(std::int32_t state);
    virtual std::int32_t getPlayState();
    virtual bool gotoLabeledFrame(const char* label);
    virtual ExecuteTag* findPlaceTag(std::int32_t frame, std::int32_t depth, std::int32_t id);
    virtual void clearDisplayList();
    virtual void removeDisplayObjectAt(Character* child);
    virtual Character* replaceWith(CharacterDef* definition);
    virtual Character* attachDefinition(MovieDefinitionSub* definition);
    // Places a character of the movie by id at depth (the timeline's
    // placement): class and instance names, the clip events to copy, whether
    // a character already there is replaced, the transforms, the morph
    // ratio, the clip depth and the flag byte (bit 0 cache as bitmap).
    virtual Character* addDisplayObject(std::int32_t characterId, const String* className, const String* name,
        const array<swf_event*>* events, std::int32_t depth, bool replaceIfTaken, const CxForm* cxForm,
        const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth, std::uint8_t flags);
    virtual void moveDisplayObject(std::int32_t depth, const CxForm* cxForm, const Matrix* matrix, const Effect* effect,
        float ratio, std::int32_t clipDepth);
    virtual void replaceDisplayObject(std::int32_t characterId, const String* name, std::int32_t depth,
        const CxForm* cxForm, const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth);
    virtual void replaceDisplayObjectWith(Character* character, const String* name, std::int32_t depth,
        const CxForm* cxForm, const Matrix* matrix, const Effect* effect, float ratio, std::int32_t clipDepth);
    virtual void removeDisplayObject(std::int32_t depth, std::int32_t id);
    virtual void executeFrameTags(std::int32_t frame, std::int32_t mode);
    // Queues actions to run (sprites); a plain character ignores them.
    virtual void addActionBuffer(const ActionBuffer& buffer);
    virtual void executeActions(const array<ActionBuffer*>& buffers);
    virtual Character* cloneDisplayObject(const String& name, std::int32_t depth);
    virtual void removeDisplayObjectByName(const String& name);
    // The root's drag state; left unchanged without a living parent.
    virtual void getDragState(DragState* state);
    virtual void setDragState(const DragState& state);
    virtual void stopDrag();
    virtual void callFrameActions(const ASValue& frame);
    virtual void setBackgroundColor(const RGBA& color);
    virtual float getBackgroundAlpha();
    virtual void setVariable(const char* path, const char* value);
    virtual void setVariableWide(const char* path, const std::uint16_t* value);
    // A copy of the variable's text: each result stays the caller's.
    virtual String getVariable(const char* path);
    virtual void setRenderCallbackAt(const char* path, RenderCallback callback, void* userData);

    // Transforms, drawing and bounds.
    virtual void updateWorldMatrix();
    virtual void updateWorldCxForm();
    virtual void display();
    virtual float getHeight();
    virtual float getWidth();
    virtual void getLocalBounds(Rect* bounds);
    virtual void getBounds3D(const Matrix4& matrix, Box3* box);
    virtual CharacterDef* getCharacterDef();
    virtual Character* getMovieRoot();
    virtual std::int32_t getCurrentFrame();
    virtual std::int32_t getFrameCount();
    virtual std::int32_t getLoadedFrameCount();
    // Goes to a 0-based frame and stops there; false when there is no such
    // frame.
    virtual bool gotoFrame(std::int32_t frame);
    virtual bool acceptsTimelineMove(std::int32_t depth);
    virtual void setRenderCallback(RenderCallback callback, void* userData);
    virtual bool hasKeyPressHandler();
    virtual bool wantsMouseEvents();
    virtual bool isEnabled();

    // The living parent, or null (a dead reference is dropped).
    Character* getParent();
    // Held weakly; the caller places the character in the parent's list.
    void setParent(Character* parent) { m_parent = parent; }
    const Matrix& getWorldMatrix();
    const CxForm& getWorldCxForm();
    // Recomputes this character's own world transforms from the parent's
    // cached ones, without walking upward.
    void refreshWorldTransforms();
    // Marks this character and its living ancestors changed, and the
    // player's drawing out of date.
    void invalidate();
    // The player's drawing out of date (Player::noteDisplayChanged), for a
    // change that leaves the bounds and bitmap caches as they are.
    void noteDisplayChanged();
    void invalidateParentChain();
    void setMatrix(const Matrix& matrix);
    void setCxForm(const CxForm& cxForm);
    // Points the matrix and colour transform at the shared identities,
    // with the flags of each that was not one already.
    void useSharedIdentities();
    void setEffect(const Effect& effect);
    // The box in the parent's coordinates (3D containers project theirs).
    void getBounds(Rect* bounds);
    CharacterExtras* getExtras();
    CharacterExtras* findExtras() const { return m_extras; }
    String getTargetPath();
    // A point in the root's coordinates converted into local ones.
    void globalToLocal(Point* point);
    bool hitTestCharacter(Character* other);
    ASValue callMethod(const ASValue& function, std::int32_t nargs, std::int32_t firstArg);
    void updateDrag();
    // Showing the character on the surface of a mesh node of the 3D scene
    // (SceneNode::attach); false when it cannot be shown there.
    bool attachToSceneNode(zanith::scene::ISceneNode* target, const SceneNodeParams& params);
    void detachFromSceneNode();
    // The bitmap cache: the character and its contents rendered once into a
    // bitmap with power-of-two sides, drawn as one quad (through a cached
    // mask's bitmap when mask is set) until something inside changes.
    void drawBitmapCache(Character* mask);
    void updateBitmapCache();
    void runRenderCallback();

    std::int32_t getId() const { return m_id; }
    const String& getName() const { return *m_name; }
    // A permanent string is shared; any other name is copied into the extras.
    void setName(const String& name);
    const Matrix* getMatrixPointer() const { return m_matrix; }
    const CxForm* getCxFormPointer() const { return m_cxForm; }
    const Effect* getEffectPointer() const { return m_effect; }
    const Matrix& getMatrix() const { return *m_matrix; }
    const CxForm& getCxForm() const { return *m_cxForm; }
    const Effect& getEffect() const { return *m_effect; }
    float getRatio() const { return m_ratio; }
    std::uint16_t getDepth() const { return m_depth; }
    std::uint16_t getClipDepth() const { return m_clipDepth; }
    bool isWorldMatrixDirty() const { return m_worldMatrixDirty; }
    bool isWorldCxFormDirty() const { return m_worldCxFormDirty; }
    void setWorldMatrixDirty() { m_worldMatrixDirty = true; }
    void setWorldCxFormDirty() { m_worldCxFormDirty = true; }
    bool isBoundsDirty() const { return m_boundsDirty; }
    void clearBoundsDirty() { m_boundsDirty = false; }
    bool isVisible() const { return m_visible; }
    // A change of the flag puts the player's drawing out of date.
    void setVisible(bool visible);
    bool isMouseEnabled() const { return m_mouseEnabled; }
    void setMouseEnabled(bool enabled) { m_mouseEnabled = enabled; }
    bool getNeedsAdvance() const { return m_needsAdvance; }
    void setNeedsAdvance(bool needsAdvance) { m_needsAdvance = needsAdvance; }
    bool getIsMask() const { return m_isMask; }
    bool getCacheAsBitmap() const { return m_cacheAsBitmap; }
    void setCacheAsBitmap(bool cache) { m_cacheAsBitmap = cache; }
    bool isBitmapCacheDirty() const { return m_bitmapCacheDirty; }
    BitmapInfo* getCacheBitmap() const { return m_cacheBitmap.get(); }
    const Rect& getCacheBounds() const { return m_cacheBounds; }
    Character* getMask() const { return m_extras ? m_extras->mask.get() : nullptr; }

private:
    friend class DisplayList;

    // Stores a new local matrix pointer with the flags that a matrix change
    // sets; the same for the colour transform and the effect.
    void placeMatrix(const Matrix* matrix);
    void placeCxForm(const CxForm* cxForm);
    void placeEffect(const Effect* effect);
    void setScaleRotationMember(int member, double value);
    template <class Update> void refreshFromHighestDirty(bool Character::*dirty, Update update);
    void setMask(Character* mask);

    std::int32_t m_id;
    weak_ptr<Character> m_parent;
    const String* m_name;
    const CxForm* m_cxForm = &CxForm::identity;
    const Matrix* m_matrix = &Matrix::identity;
    const Effect* m_effect;
    CharacterExtras* m_extras = nullptr;
    CxForm m_worldCxForm;
    Matrix m_worldMatrix;
    float m_ratio = 0.0f;
    std::uint16_t m_depth = 0;
    std::uint16_t m_clipDepth = 0;
    bool m_worldMatrixDirty = true;
    bool m_worldCxFormDirty = true;
    bool m_boundsDirty = true;
    bool m_visible = true;
    bool m_mouseEnabled = false;
    bool m_needsAdvance = true;
    bool m_isMask = false;
    bool m_cacheAsBitmap = false;
    bool m_bitmapCacheDirty = true;
    SmartPtr<BitmapInfo> m_cacheBitmap;
    Rect m_cacheBounds;
    float m_cacheQuad[8] = {};
};

} // namespace vantle
