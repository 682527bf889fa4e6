#pragma once

#include <cstdint>

#include "hud/HUDControl.h"
#include "vantle/render/CharacterHandle.h"

namespace Structs {
class HUDControlPureSWF;
}
namespace zanith::scene {
class ISceneNode;
}

// The HUD control whose look is a movie clip of the HUD movie, and the base
// of every control kind. It binds its clip by path, shows and hides it,
// moves it to the control's position, scales it, sets its opacity and
// drives its timeline through the clip's three script methods "setAnim" (a
// labelled state), "setFrame" and "setImageForm" (home or away look). Clip
// writes are skipped when nothing changed. A control whose clip the movie
// does not hold keeps its touch, automaton and layout behaviour; every clip
// operation then does nothing. Main thread only.
class HUDControlSWF : public HUDControl
{
public:
    HUDControlSWF(std::int32_t type, Structs::HUDControlBase* descriptor, HUDEngine* engine, HUDControl* parent);
    ~HUDControlSWF() override;

    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void Init() override;
    void BindClip() override;
    void UpdateSizes() override;
    void UpdateVisual() override;
    void UpdateClipPosition() override;
    void SetClipState(std::int32_t index, std::int32_t flag) override;
    void SetFrame(std::int32_t frame) override;
    std::int32_t GetFrame() const override;
    std::int32_t GetClipState() const override;
    void MoveClipTo(float x, float y) override;
    void SetImageForm(bool atHome) override;
    Rect GetRect() const override;
    const char* GetClipName() const override;
    void SetScreenScale(Vector& scale, bool apply) override;
    void ScaleBy(float& factor, bool apply, bool recurse) override;
    void RestoreLayout(bool recurse) override;
    void SetVisible(bool visible) override;
    void RefreshVisibility() override;
    // A shown control's clip is drawn: always in the layout editor, and an
    // on-screen touch control only where a touch screen is.
    bool ShowsOnThisScreen() const;
    void SetAlpha(std::int32_t alpha) override;
    void ReapplyAlpha() override;

    virtual Structs::HUDControlPureSWF* GetRecord() const;
    // The clip's size (-1, -1 when unknown): a bound clip's bounds, else the
    // union of the children's boxes.
    virtual void GetClipSize(float& width, float& height) const;
    virtual void PlayClipAnim(std::int32_t index, const char* label, std::int32_t flag);

    // HUD design pixels to the HUD movie's coordinates, and back.
    Vector HudToMovie(const Vector& point) const;
    Vector MovieToHud(const Vector& point) const;
    // A scene node's screen position through the level's camera; (-1, -1)
    // behind it or without a level.
    static Vector ProjectNode(const zanith::scene::ISceneNode* node);

    const vantle::CharacterHandle& GetClip() const { return m_clip; }
    bool IsClipBound() const { return m_clipBound; }

protected:
    // A method of the clip called with one number.
    void CallClip(const char* method, double value);
    // The clip's "_xscale" and "_yscale": the control's scale times its screen scale.
    void WriteClipScale();

    vantle::CharacterHandle m_clip;
    bool m_clipBound = false;
    Vector m_clipPosition;

private:
    // A root that names a clip is said once.
    bool m_rootClipLogged = false;
};
