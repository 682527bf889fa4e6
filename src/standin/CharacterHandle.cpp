/*
 * Answers handle calls from one process-wide table of clips, keyed by movie index and path. A
 * handle keeps the key and looks its clip up again on each call through Resolve, so one made
 * before AddClip starts working once the clip exists. Without a clip, setters do nothing and
 * getters return an empty value.
 */
#include "standin/CharacterHandle.h"

#include <utility>

namespace vantle {

namespace {

std::map<std::pair<std::int32_t, std::string>, CharacterHandle::Clip>& Clips()
{
    static std::map<std::pair<std::int32_t, std::string>, CharacterHandle::Clip> clips;
    return clips;
}

} // namespace

CharacterHandle::CharacterHandle(std::int32_t movieIndex, const char* path)
    : m_movieIndex(movieIndex), m_path(path ? path : "")
{
}

CharacterHandle::Clip* CharacterHandle::Resolve() const
{
    // A null path was stored as empty, so such a handle stays invalid even if AddClip registered
    // an empty path.
    if (m_path.empty())
        return nullptr;
    auto found = Clips().find({m_movieIndex, m_path});
    return found == Clips().end() ? nullptr : &found->second;
}

bool CharacterHandle::isValid() const { return Resolve() != nullptr; }

bool CharacterHandle::isVisible() const
{
    const Clip* clip = Resolve();
    return clip && clip->visible;
}

void CharacterHandle::setVisible(bool visible)
{
    if (Clip* clip = Resolve())
        clip->visible = visible;
}

bool CharacterHandle::gotoAndPlay(const char* label)
{
    Clip* clip = Resolve();
    if (!clip || !label)
        return false;
    for (const std::string& known : clip->labels)
        if (known == label) {
            clip->played.push_back(label);
            return true;
        }
    return false;
}

CharacterHandle::Value CharacterHandle::getMember(const char* name) const
{
    const Clip* clip = Resolve();
    if (!clip || !name)
        return {};
    auto found = clip->members.find(name);
    return found == clip->members.end() ? Value{} : found->second;
}

void CharacterHandle::setMember(const char* name, double number)
{
    if (Clip* clip = Resolve(); clip && name)
        clip->members[name] = Value{Value::NUMBER, number};
}

void CharacterHandle::setText(const char* text)
{
    if (Clip* clip = Resolve())
        clip->text = text ? text : "";
}

const char* CharacterHandle::getText() const
{
    const Clip* clip = Resolve();
    // The pointer aims into the clip's own string, so a later setText, AddClip on the same key or
    // RemoveClips can invalidate it.
    return clip ? clip->text.c_str() : "";
}

CharacterHandle::Clip& CharacterHandle::AddClip(std::int32_t movieIndex, const std::string& path)
{
    Clip& clip = Clips()[{movieIndex, path}];
    // Adding an existing key resets that clip in place, and handles to it then see the blank one.
    clip = Clip();
    return clip;
}

void CharacterHandle::RemoveClips() { Clips().clear(); }

} // namespace vantle
