#include "keynav/VantleMenuClipPort.h"

#include "vantle/core/String.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"

namespace {

vantle::CharacterHandle Find(vantle::RenderFX* movie, const char* path)
{
    return movie != nullptr ? movie->find(path, vantle::CharacterHandle()) : vantle::CharacterHandle();
}

} // namespace

bool VantleMenuClipPort::IsVisible(const char* path) { return Find(m_movie, path).isVisible(); }

std::int32_t VantleMenuClipPort::GetCurrentFrame(const char* path) { return Find(m_movie, path).getCurrentFrame(); }

vantle::ASValue VantleMenuClipPort::GetMember(const char* path, const char* name)
{
    const vantle::CharacterHandle clip = Find(m_movie, path);
    return clip.isValid() ? clip.getMember(vantle::String(name)) : vantle::ASValue();
}

void VantleMenuClipPort::SetMember(const char* path, const char* name, const vantle::ASValue& value)
{
    vantle::CharacterHandle clip = Find(m_movie, path);
    if (clip.isValid())
        clip.setMember(vantle::String(name), value);
}

vantle::ASValue VantleMenuClipPort::InvokeMethod(const char* path, const char* method,
                                                 const vantle::ASValue* arguments, std::int32_t count)
{
    vantle::CharacterHandle clip = Find(m_movie, path);
    return clip.isValid() ? clip.invokeMethod(vantle::String(method), arguments, count) : vantle::ASValue();
}

void VantleMenuClipPort::DispatchEvent(const char* path, const char* type)
{
    vantle::CharacterHandle clip = Find(m_movie, path);
    if (clip.isValid())
        clip.dispatchEvent(vantle::String(type), nullptr, 0);
}
