#pragma once

#include "standin/CallLog.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "zanith/video/texture/ITexture.h"

namespace zanith::video {
class IVideoDriver;
}

// Stand-in for the post-effect chain: begin, end-and-apply, the draw counter
// reset and the infrared switch are recorded; the draw count and whether the
// manager exists are what tests set.
class PostEffects
{
public:
    static void ResetDrawCounter() { CallLog::Record("PostEffects::ResetDrawCounter"); }
    static void Begin() { CallLog::Record("PostEffects::Begin"); }
    static void EndAndApply() { CallLog::Record("PostEffects::EndAndApply"); }
    static void SetInfrared(bool on) { CallLog::Record(std::string("PostEffects::SetInfrared ") + (on ? "1" : "0")); }
    // Whether the level offers the infrared view.
    static void SetInfraAvailable(bool on)
    {
        CallLog::Record(std::string("PostEffects::SetInfraAvailable ") + (on ? "1" : "0"));
    }
    // The manager over the scene manager (s_exists), and a started effect.
    static void Create()
    {
        CallLog::Record("PostEffects::Create");
        s_exists = true;
    }
    static void Destroy()
    {
        CallLog::Record("PostEffects::Destroy");
        s_exists = false;
    }
    // The end of a post-effect frame (recorded).
    static void End() { CallLog::Record("PostEffects::End"); }

    static void AddEffect(std::int32_t effect, std::int32_t parameter)
    {
        CallLog::Record("PostEffects::AddEffect " + std::to_string(effect) + " " + std::to_string(parameter));
        if (s_instance != nullptr)
            s_instance->running.insert(effect);
    }
    // The full-screen flash's level (0 to 1).
    static void SetFlashLevel(float level) { s_flashLevel = level; }
    static inline float s_flashLevel = 0.0f;
    static inline std::int32_t s_drawCount = 0;
    static inline bool s_exists = false;

    // The post-effect manager object; null until it is built, so the scene
    // manager's uses of it are skipped. What they read: the shadow and
    // plane-reflection textures, whether an effect is active, and the infra
    // effect switch (recorded).
    static inline PostEffects* s_instance = nullptr;
    zanith::video::ITexture* GetShadowTexture() const { return m_shadowTexture.get(); }
    zanith::video::ITexture* GetPlaneReflectionTexture() const { return m_planeReflectionTexture.get(); }
    bool IsActive() const { return m_active; }
    void SetInfraEnabled(bool on)
    {
        CallLog::Record(std::string("PostEffects::SetInfraEnabled ") + (on ? "1" : "0"));
    }
    // What the in-game state's drawing asks (set by tests): whether a running
    // effect lacks or uses distortion, whether the menu background is done;
    // starting, removing and clearing effects, the menu background prepared
    // and drawn and its parameter marked inactive (recorded).
    bool AnyEffectWithoutDistortion() const { return anyWithoutDistortion; }
    bool AnyEffectUsesDistortion() const { return anyDistortion; }
    void AddEffect(std::int32_t effect)
    {
        CallLog::Record("PostEffects::AddEffect " + std::to_string(effect));
        running.insert(effect);
    }
    // Removing the current effect also resets the current effect.
    void RemoveEffect(std::int32_t effect);
    void ClearEffects() { CallLog::Record("PostEffects::ClearEffects"); }
    bool PrepareMenuBackground(std::int32_t effect)
    {
        CallLog::Record("PostEffects::PrepareMenuBackground " + std::to_string(effect));
        return menuBackgroundDone;
    }
    void DrawMenuBackground() { CallLog::Record("PostEffects::DrawMenuBackground"); }
    void MarkMenuBackgroundInactive() { CallLog::Record("PostEffects::MarkMenuBackgroundInactive"); }
    // The effects started (AddEffect) and their parameters: an active flag
    // and four values; the current effect (-1 none). Making an effect current
    // resets its parameter; resetting the current effect leaves none, or Null
    // (0) while the active performance profile's flag 33 is on.
    static constexpr std::int32_t kNull = 0;
    struct Parameter
    {
        bool active = false;
        float values[4] = {};
    };
    bool IsRunning(std::int32_t effect) const { return running.count(effect) != 0; }
    Parameter& GetParameter(std::int32_t effect) { return parameters[effect]; }
    void SetCurrentEffect(std::int32_t effect)
    {
        CallLog::Record("PostEffects::SetCurrentEffect " + std::to_string(effect));
        currentEffect = effect;
        parameters[effect] = Parameter{};
    }
    void ResetCurrentEffect();
    std::int32_t GetCurrentEffect() const { return currentEffect; }
    std::set<std::int32_t> running;
    std::map<std::int32_t, Parameter> parameters;
    std::int32_t currentEffect = -1;
    bool anyWithoutDistortion = false;
    bool anyDistortion = false;
    bool menuBackgroundDone = true;
    boost::intrusive_ptr<zanith::video::ITexture> m_shadowTexture;
    boost::intrusive_ptr<zanith::video::ITexture> m_planeReflectionTexture;
    bool m_active = false;
    // What the decimated effects read: the video driver they draw with, the
    // lens-dirt texture of the selective blur and the two depth values of the
    // depth effect.
    zanith::video::IVideoDriver* m_driver = nullptr;
    boost::intrusive_ptr<zanith::video::ITexture> m_lensDirtTexture;
    float m_depthValues[2] = {};
};
