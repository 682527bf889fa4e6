/*
 * Turns construction, updates, resets and destruction into call-log lines, while the last
 * animation and frame stay in public fields.
 */
#include "standin/AnimScript.h"

#include <string>

#include "objects/GameObject.h"
#include "standin/CallLog.h"

AnimScript::AnimScript(std::int32_t dopeResourceId, GameObject* owner)
    : m_dopeResourceId(dopeResourceId), m_owner(owner)
{
    // A null owner or a null name is logged as "(null)", since a null pointer must not be appended
    // to a std::string.
    const char* name = owner ? owner->GetName() : nullptr;
    CallLog::Record("AnimScript " + std::to_string(dopeResourceId) + " " + (name ? name : "(null)"));
}

AnimScript::~AnimScript() { CallLog::Record("AnimScript::~AnimScript " + std::to_string(m_dopeResourceId)); }

void AnimScript::Update(std::int32_t animationIndex, std::int32_t frame, bool restart)
{
    CallLog::Record("AnimScript::Update " + std::to_string(animationIndex) + " " + std::to_string(frame) + " " +
                    (restart ? "1" : "0"));
    m_currentAnimation = animationIndex;
    m_lastFrame = frame;
}

// Keeps m_currentAnimation; the frame becomes -2, distinct from the initial -1.
void AnimScript::Reset()
{
    CallLog::Record("AnimScript::Reset");
    m_lastFrame = -2;
}
