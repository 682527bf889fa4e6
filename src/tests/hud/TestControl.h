#pragma once

// A HUD control kind for tests: it records the clip calls a kind receives
// (clip states, frames, clip moves, alpha, image form) instead of driving a
// movie clip, stands for a clip centred on the control's position
// (GetRect is the visual box around it) and fills a missing hit size from
// the visual size, as clip controls do.

#include <algorithm>
#include <string>
#include <vector>

#include "hud/HUDControl.h"
#include "hud/HUDControlBase.h"

namespace gametest {

class TestControl : public HUDControl
{
public:
    using HUDControl::HUDControl;

    // The factory for the layout reader: every tag makes a TestControl.
    static HUDControl* Make(Structs::HUDControlBase* record, HUDEngine* engine, HUDControl* parent)
    {
        auto* control = new TestControl(record->type, record, engine, parent);
        control->Init();
        return control;
    }

    void Init() override { InitFromDescriptor(); }
    void BindClip() override { Record("BindClip"); }
    void UpdateSizes() override
    {
        if (m_hitSize.X == -1.0f || m_hitSize.Y == -1.0f)
            m_layoutHitSize = m_hitSize = m_size;
    }
    bool HoldCountsAsPress() const override { return holdCountsAsPress; }
    void UpdateClipPosition() override
    {
        const Vector p = GetAbsolutePosition();
        MoveClipTo(p.X, p.Y);
    }
    void SetClipState(std::int32_t index, std::int32_t flag) override
    {
        Record("SetClipState " + std::to_string(index) + " " + std::to_string(flag));
        if (index >= 0)
            m_clipState = index;
    }
    void SetFrame(std::int32_t frame) override
    {
        Record("SetFrame " + std::to_string(frame));
        m_frame = frame;
    }
    std::int32_t GetFrame() const override { return m_frame; }
    std::int32_t GetClipState() const override { return m_clipState; }
    void MoveClipTo(float x, float y) override
    {
        Record("MoveClipTo " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
    }
    void SetImageForm(bool atHome) override
    {
        Record(atHome ? "SetImageForm home" : "SetImageForm away");
        imageAtHome = atHome;
    }
    Rect GetRect() const override
    {
        return Rect(-m_size.X * 0.5f, -m_size.Y * 0.5f, m_size.X * 0.5f, m_size.Y * 0.5f);
    }
    void SetAlpha(std::int32_t alpha) override
    {
        alpha = std::clamp(alpha, 0, 255);
        if (alpha == m_alpha)
            return;
        m_alpha = alpha;
        Record("SetAlpha " + std::to_string(alpha));
    }
    void ReapplyAlpha() override { Record("ReapplyAlpha"); }

    // The recorded calls since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    // Whether a call was recorded since the last Take.
    bool Saw(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

    std::vector<std::string> calls;
    bool imageAtHome = true;
    bool holdCountsAsPress = false;

private:
    void Record(const std::string& call) { calls.push_back(call); }
};

} // namespace gametest
