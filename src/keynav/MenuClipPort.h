#pragma once

#include <cstdint>
#include <vector>

#include "vantle/script/ASValue.h"

// What a key-navigation handler may do to the clips of a menu movie. Every
// operation looks its clip up afresh by dotted path ("root.btn3") and keeps
// no handle after it returns, so a script run by one operation that removes
// clips cannot leave the next one a dangling handle. A path that names no
// clip makes the operation do nothing (reads answer false, 0 or undefined).
class MenuClipPort
{
public:
    virtual ~MenuClipPort() = default;

    virtual bool IsVisible(const char* path) = 0;
    virtual std::int32_t GetCurrentFrame(const char* path) = 0;
    virtual vantle::ASValue GetMember(const char* path, const char* name) = 0;
    virtual void SetMember(const char* path, const char* name, const vantle::ASValue& value) = 0;
    // A script method of the clip; the result is undefined when there is none.
    virtual vantle::ASValue InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                         std::int32_t count) = 0;
    // An event of that type sent from the clip, with no data.
    virtual void DispatchEvent(const char* path, const char* type) = 0;
    // An event of that type sent from the movie's stage, with no data.
    virtual void DispatchStageEvent(const char* type) = 0;

    // The static members and methods of a script class of the movie, by
    // package and class name ("scriptsAKW.shared", "Overlay"), each found
    // afresh. A class the movie lacks reads undefined and takes nothing.
    virtual vantle::ASValue GetClassMember(const char* package, const char* name, const char* member) = 0;
    virtual void SetClassMember(const char* package, const char* name, const char* member,
                                const vantle::ASValue& value) = 0;
    virtual vantle::ASValue InvokeClassMethod(const char* package, const char* name, const char* method) = 0;

    // The children of a clip by position, one entry each: true where the
    // child is a text field. Empty for a path that names no clip.
    virtual std::vector<bool> GetChildTextFields(const char* path) = 0;
    // A member of the child at that position (found afresh); nothing when
    // there is no such child.
    virtual void SetChildMember(const char* path, std::int32_t position, const char* name,
                                const vantle::ASValue& value) = 0;
    // An event of that type, with no data, sent from the clip a script value
    // refers to (what a list's "getItemByDataIndex" answers); nothing when
    // the value refers to no clip.
    virtual void DispatchEventTo(const vantle::ASValue& clip, const char* type) = 0;
    // Whether the path names a clip, visible or not.
    virtual bool Exists(const char* path) = 0;
    // The alpha multiplier of the clip's colour transform; 0 for a path that
    // names no clip.
    virtual float GetAlpha(const char* path) = 0;
    // The clip shown or hidden; nothing for a path that names no clip.
    virtual void SetVisible(const char* path, bool visible) = 0;

    // A frame change: the label as the one string argument of the
    // timeline method.
    void GotoAndPlay(const char* path, const char* label) { GotoLabel(path, "gotoAndPlay", label); }
    void GotoAndStop(const char* path, const char* label) { GotoLabel(path, "gotoAndStop", label); }
    // A text field's highlight colour, as a number.
    void SetTextColor(const char* path, std::uint32_t color)
    {
        SetMember(path, "textColor", vantle::ASValue(static_cast<double>(color)));
    }

private:
    void GotoLabel(const char* path, const char* method, const char* label)
    {
        vantle::ASValue argument;
        argument.setString(label);
        InvokeMethod(path, method, &argument, 1);
    }
};
