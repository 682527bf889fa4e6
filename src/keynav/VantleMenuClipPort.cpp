/*
 * Carries out the menu clip operations on a Vantle movie. Clip methods look up a character handle
 * by path on each call, and most act only if it is valid; class methods look up a script class by
 * package and name instead. Children are addressed by their position in the list the clip returns.
 * A null movie, a clip not found or a class not found ends in no action or a default value, so
 * callers cannot tell these cases apart.
 */
#include "keynav/VantleMenuClipPort.h"

#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/render/CharacterHandle.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASClass.h"
#include "vantle/script/as3FunctionCall.h"

namespace {

// Without a movie the result is a default handle, the same kind that a caller must expect from a
// failed search. The default handle passed to find means the path is not resolved relative to some
// other clip.
vantle::CharacterHandle VantleMenuClipPortFind(vantle::RenderFX* movie, const char* path)
{
    return movie != nullptr ? movie->find(path, vantle::CharacterHandle()) : vantle::CharacterHandle();
}

// Mirrors the clip search for script classes: no movie gives an empty pointer, which the callers
// test through get().
vantle::weak_ptr<vantle::ASClass> FindClass(vantle::RenderFX* movie, const char* package, const char* name)
{
    return movie != nullptr ? movie->findClass(package, name) : vantle::weak_ptr<vantle::ASClass>();
}

} // namespace

bool VantleMenuClipPort::IsVisible(const char* path) { return VantleMenuClipPortFind(m_movie, path).isVisible(); }

std::int32_t VantleMenuClipPort::GetCurrentFrame(const char* path)
{
    return VantleMenuClipPortFind(m_movie, path).getCurrentFrame();
}

vantle::ASValue VantleMenuClipPort::GetMember(const char* path, const char* name)
{
    const vantle::CharacterHandle clip = VantleMenuClipPortFind(m_movie, path);
    // An undefined value stands both for a clip that is not there and for a member that is itself
    // undefined.
    return clip.isValid() ? clip.getMember(vantle::String(name)) : vantle::ASValue();
}

void VantleMenuClipPort::SetMember(const char* path, const char* name, const vantle::ASValue& value)
{
    vantle::CharacterHandle clip = VantleMenuClipPortFind(m_movie, path);
    if (clip.isValid())
        clip.setMember(vantle::String(name), value);
}

vantle::ASValue VantleMenuClipPort::InvokeMethod(const char* path, const char* method,
                                                 const vantle::ASValue* arguments, std::int32_t count)
{
    vantle::CharacterHandle clip = VantleMenuClipPortFind(m_movie, path);
    return clip.isValid() ? clip.invokeMethod(vantle::String(method), arguments, count) : vantle::ASValue();
}

void VantleMenuClipPort::DispatchEvent(const char* path, const char* type)
{
    vantle::CharacterHandle clip = VantleMenuClipPortFind(m_movie, path);
    if (clip.isValid())
        clip.dispatchEvent(vantle::String(type), nullptr, 0);
}

void VantleMenuClipPort::DispatchStageEvent(const char* type)
{
    if (m_movie == nullptr)
        return;
    // The stage is taken from the movie itself, not searched by path, so the null movie has to be
    // ruled out first.
    vantle::CharacterHandle stage = m_movie->getStageHandle();
    if (stage.isValid())
        stage.dispatchEvent(vantle::String(type), nullptr, 0);
}

vantle::ASValue VantleMenuClipPort::GetClassMember(const char* package, const char* name, const char* member)
{
    // Stays at its default when the class is not found, and is filled in place by getMember
    // otherwise.
    vantle::ASValue value;
    if (vantle::ASClass* found = FindClass(m_movie, package, name).get())
        found->getMember(vantle::String(member), &value);
    return value;
}

void VantleMenuClipPort::SetClassMember(const char* package, const char* name, const char* member,
                                        const vantle::ASValue& value)
{
    if (vantle::ASClass* found = FindClass(m_movie, package, name).get())
        found->setMember(vantle::String(member), value);
}

vantle::ASValue VantleMenuClipPort::InvokeClassMethod(const char* package, const char* name, const char* method)
{
    // The class is held as a plain script object, because the free function invokeMethod takes the
    // object on which to call. A class not found leaves this pointer empty, and the call is
    // skipped.
    vantle::weak_ptr<vantle::ASObject> found(FindClass(m_movie, package, name).get());
    return found.get() != nullptr ? vantle::invokeMethod(found, vantle::String(method), nullptr, 0) : vantle::ASValue();
}

// Returns one entry per child in list order. An invalid child gives false instead of being left
// out, so that an index into the result is also the position SetChildMember expects: for a text,
// an invalid child and a text the result is true, false, true.
std::vector<bool> VantleMenuClipPort::GetChildTextFields(const char* path)
{
    vantle::array<vantle::CharacterHandle> children;
    VantleMenuClipPortFind(m_movie, path).getChildren(children);
    std::vector<bool> textFields;
    textFields.reserve(static_cast<std::size_t>(children.size()));
    for (std::int32_t i = 0; i < children.size(); ++i)
        textFields.push_back(children[i].isValid() && children[i].isEditText());
    return textFields;
}

void VantleMenuClipPort::SetChildMember(const char* path, std::int32_t position, const char* name,
                                        const vantle::ASValue& value)
{
    // The list is fetched anew on each call, so a position from GetChildTextFields fits only while
    // the clip's children have not changed in between.
    vantle::array<vantle::CharacterHandle> children;
    VantleMenuClipPortFind(m_movie, path).getChildren(children);
    // Bounds are tested before the element is read; with three children, positions 0 to 2 pass and
    // -1 or 3 returns without effect.
    if (position < 0 || position >= children.size() || !children[position].isValid())
        return;
    children[position].setMember(vantle::String(name), value);
}

void VantleMenuClipPort::DispatchEventTo(const vantle::ASValue& clip, const char* type)
{
    // Builds the handle straight from the script value. A value that does not yield a valid handle
    // is ignored.
    vantle::CharacterHandle item(clip);
    if (item.isValid())
        item.dispatchEvent(vantle::String(type), nullptr, 0);
}

bool VantleMenuClipPort::Exists(const char* path) { return VantleMenuClipPortFind(m_movie, path).isValid(); }

// A missing clip reads as 0, the same as a fully transparent one; Exists tells the two apart.
float VantleMenuClipPort::GetAlpha(const char* path)
{
    const vantle::CharacterHandle clip = VantleMenuClipPortFind(m_movie, path);
    return clip.isValid() ? clip.getAlpha() : 0.0f;
}

void VantleMenuClipPort::SetVisible(const char* path, bool visible)
{
    vantle::CharacterHandle clip = VantleMenuClipPortFind(m_movie, path);
    if (clip.isValid())
        clip.setVisible(visible);
}
