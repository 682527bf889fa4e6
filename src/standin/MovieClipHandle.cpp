/*
 * Keeps clip records in one map keyed by movie index and path, and lets handles read and change
 * them. A handle stores just that key and looks the record up at each use, so it starts working
 * once its clip is registered and falls back to defaults once the clips are removed. Writes
 * without a record are dropped. Played labels and method calls pile up in call order until the
 * clip is registered again or removed.
 */
#include "standin/MovieClipHandle.h"

#include <cstdio>
#include <utility>

namespace {

std::map<std::pair<std::int32_t, std::string>, MovieClipHandle::Clip>& Clips()
{
    // Built on the first call, so static initialisers elsewhere can already register clips.
    static std::map<std::pair<std::int32_t, std::string>, MovieClipHandle::Clip> clips;
    return clips;
}

} // namespace

MovieClipHandle::MovieClipHandle(std::int32_t movieIndex, const char* path)
    : m_movieIndex(movieIndex), m_path(path ? path : "")
{
}

MovieClipHandle::Clip* MovieClipHandle::Resolve() const
{
    // An empty path never resolves, even if a clip was added under one; FindClip has no such
    // check.
    if (m_path.empty())
        return nullptr;
    auto found = Clips().find({m_movieIndex, m_path});
    return found == Clips().end() ? nullptr : &found->second;
}

bool MovieClipHandle::isValid() const { return Resolve() != nullptr; }

bool MovieClipHandle::isVisible() const
{
    const Clip* clip = Resolve();
    return clip && clip->visible;
}

void MovieClipHandle::setVisible(bool visible)
{
    if (Clip* clip = Resolve())
        clip->visible = visible;
}

void MovieClipHandle::setEnabled(bool enabled)
{
    if (Clip* clip = Resolve())
        clip->enabled = enabled;
}

void MovieClipHandle::setAlpha(float alpha)
{
    if (Clip* clip = Resolve())
        clip->alpha = alpha;
}

bool MovieClipHandle::gotoAndPlay(const char* label)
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

bool MovieClipHandle::gotoAndStop(const char* label)
{
    Clip* clip = Resolve();
    if (!clip || !label)
        return false;
    for (const std::string& known : clip->labels)
        if (known == label) {
            clip->stoppedAt = label;
            return true;
        }
    return false;
}

void MovieClipHandle::invokeMethod(const char* name, const std::vector<Argument>& arguments)
{
    Clip* clip = Resolve();
    if (!clip || !name)
        return;
    // Name "set" with 2, true and the text a gives set(2, true, "a").
    std::string line = std::string(name) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Argument& argument = arguments[i];
        if (i > 0)
            line += ", ";
        switch (argument.kind) {
        case Argument::NUMBER: {
            char number[32];
            // Six significant digits without trailing zeros: 3.0 gives 3, 1234567 gives
            // 1.23457e+06.
            std::snprintf(number, sizeof number, "%g", argument.number);
            line += number;
            break;
        }
        case Argument::BOOLEAN: line += argument.flag ? "true" : "false"; break;
        case Argument::TEXT: line += "\"" + argument.text + "\""; break;
        case Argument::UNDEFINED: line += "undefined"; break;
        }
    }
    clip->calls.push_back(line + ")");
}

MovieClipHandle::Value MovieClipHandle::getMember(const char* name) const
{
    const Clip* clip = Resolve();
    if (!clip || !name)
        return {};
    // Uses find, so asking for an unknown member does not create it.
    auto found = clip->members.find(name);
    return found == clip->members.end() ? Value{} : found->second;
}

void MovieClipHandle::setMember(const char* name, double number)
{
    if (Clip* clip = Resolve(); clip && name)
        clip->members[name] = Value{Value::NUMBER, number};
}

void MovieClipHandle::setText(const char* text)
{
    if (Clip* clip = Resolve())
        clip->text = text ? text : "";
}

const char* MovieClipHandle::getText() const
{
    const Clip* clip = Resolve();
    // The pointer reaches into the record, so setting the text again or removing the clips can
    // leave it dangling.
    return clip ? clip->text.c_str() : "";
}

MovieClipHandle::Clip& MovieClipHandle::AddClip(std::int32_t movieIndex, const std::string& path)
{
    Clip& clip = Clips()[{movieIndex, path}];
    // Resets an existing record in place: pointers to it stay valid but now see default values.
    clip = Clip();
    return clip;
}

MovieClipHandle::Clip* MovieClipHandle::FindClip(std::int32_t movieIndex, const std::string& path)
{
    auto found = Clips().find({movieIndex, path});
    return found == Clips().end() ? nullptr : &found->second;
}

void MovieClipHandle::RemoveClips() { Clips().clear(); }
