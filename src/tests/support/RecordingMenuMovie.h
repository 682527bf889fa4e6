#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "keynav/MenuClipPort.h"
#include "vantle/core/String.h"
#include "vantle/script/ASValue.h"

namespace gametest {

// A menu movie for the key-navigation handlers' tests: clips by path, each
// visible or hidden with a current frame, its members and the label it was
// last sent to, and script classes with their static members. Every operation the handlers make is one line of the log
// (one lookup each), in order; an operation on a path that names no clip is
// logged and changes nothing.
class RecordingMenuMovie : public MenuClipPort
{
public:
    struct Clip
    {
        bool visible = true;
        std::int32_t frame = 1;
        std::string label;
        std::map<std::string, vantle::ASValue> members;
        // The children by position: text fields or other clips, each with the
        // members written into it.
        struct Child
        {
            bool textField = false;
            std::map<std::string, vantle::ASValue> members;
        };
        std::vector<Child> children;
        // Script methods that answer: the method's result for its arguments
        // (the others answer undefined).
        std::map<std::string, std::function<vantle::ASValue(const vantle::ASValue*, std::int32_t)>> methods;
        // The alpha multiplier of the clip's colour transform.
        float alpha = 1.0f;
    };

    Clip& Add(const std::string& path) { return clips[path]; }
    void AddRow(std::int32_t buttons)
    {
        for (std::int32_t n = 0; n < buttons; ++n)
            Add("root.btn" + std::to_string(n));
    }
    void Hide(const std::string& path) { Add(path).visible = false; }
    void Remove(const std::string& path) { clips.erase(path); }
    Clip* Find(const std::string& path)
    {
        auto found = clips.find(path);
        return found != clips.end() ? &found->second : nullptr;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    bool IsVisible(const char* path) override
    {
        Log("visible", path);
        const Clip* clip = Find(Path(path));
        return clip != nullptr && clip->visible;
    }
    std::int32_t GetCurrentFrame(const char* path) override
    {
        Log("frame", path);
        const Clip* clip = Find(Path(path));
        return clip != nullptr ? clip->frame : 0;
    }
    vantle::ASValue GetMember(const char* path, const char* name) override
    {
        Log("get", path, Text(name));
        const Clip* clip = Find(Path(path));
        if (clip == nullptr)
            return vantle::ASValue();
        auto found = clip->members.find(Text(name));
        return found != clip->members.end() ? found->second : vantle::ASValue();
    }
    void SetMember(const char* path, const char* name, const vantle::ASValue& value) override
    {
        Log("set", path, Text(name) + " " + Describe(value));
        if (Clip* clip = Find(Path(path)))
            clip->members[Text(name)] = value;
    }
    vantle::ASValue InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                 std::int32_t count) override
    {
        const std::string name = Text(method);
        const bool timeline = (name == "gotoAndPlay" || name == "gotoAndStop") && count == 1 && arguments != nullptr;
        std::string detail;
        for (std::int32_t i = 0; arguments != nullptr && i < count; ++i)
            detail += (i > 0 ? " " : "") + Describe(arguments[i]);
        if (timeline)
            Log(name == "gotoAndPlay" ? "play" : "stop", path, detail);
        else
            Log("call", path, name + (detail.empty() ? "" : " " + detail));
        Clip* clip = Find(Path(path));
        if (clip != nullptr && timeline)
            clip->label = arguments[0].toString().c_str();
        if (clip != nullptr && !timeline) {
            auto answer = clip->methods.find(name);
            if (answer != clip->methods.end())
                return answer->second(arguments, count);
        }
        return vantle::ASValue();
    }
    void DispatchEvent(const char* path, const char* type) override { Log("event", path, Text(type)); }
    std::vector<bool> GetChildTextFields(const char* path) override
    {
        Log("children", path);
        std::vector<bool> textFields;
        if (const Clip* clip = Find(Path(path)))
            for (const Clip::Child& child : clip->children)
                textFields.push_back(child.textField);
        return textFields;
    }
    void SetChildMember(const char* path, std::int32_t position, const char* name,
                        const vantle::ASValue& value) override
    {
        Log("set", (Path(path) + "#" + std::to_string(position)).c_str(), Text(name) + " " + Describe(value));
        Clip* clip = Find(Path(path));
        if (clip != nullptr && position >= 0 && position < static_cast<std::int32_t>(clip->children.size()))
            clip->children[static_cast<std::size_t>(position)].members[Text(name)] = value;
    }
    // A clip value is the clip's path as a string, as the methods a test
    // gives answer it.
    void DispatchEventTo(const vantle::ASValue& clip, const char* type) override
    {
        Log("event", Describe(clip).c_str(), Text(type));
    }
    void DispatchStageEvent(const char* type) override { Log("event", "stage", Text(type)); }
    bool Exists(const char* path) override
    {
        Log("exists", path);
        return Find(Path(path)) != nullptr;
    }
    // The colour transform's alpha multiplier is the clip's alpha field.
    float GetAlpha(const char* path) override
    {
        Log("alpha", path);
        const Clip* clip = Find(Path(path));
        return clip != nullptr ? clip->alpha : 0.0f;
    }
    void SetVisible(const char* path, bool visible) override
    {
        Log(visible ? "show" : "hide", path);
        if (Clip* clip = Find(Path(path)))
            clip->visible = visible;
    }

    // Script classes are kept as clips named by package and class
    // ("scriptsAKW.shared.Overlay"), their static members as the clip's
    // members; a method call is logged and answers undefined.
    Clip& AddClass(const std::string& package, const std::string& name) { return Add(package + "." + name); }
    vantle::ASValue GetClassMember(const char* package, const char* name, const char* member) override
    {
        return GetMember(ClassPath(package, name).c_str(), member);
    }
    void SetClassMember(const char* package, const char* name, const char* member,
                        const vantle::ASValue& value) override
    {
        SetMember(ClassPath(package, name).c_str(), member, value);
    }
    vantle::ASValue InvokeClassMethod(const char* package, const char* name, const char* method) override
    {
        return InvokeMethod(ClassPath(package, name).c_str(), method, nullptr, 0);
    }

    std::map<std::string, Clip> clips;
    std::vector<std::string> log;

    // A value as the log shows it: a number as an integer when it is one,
    // a string in quotes, otherwise the kind.
    static std::string Describe(const vantle::ASValue& value)
    {
        if (value.isNumber()) {
            const double number = value.toNumber();
            if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
                return std::to_string(static_cast<long long>(number));
            char text[32];
            std::snprintf(text, sizeof text, "%g", number);
            return text;
        }
        if (value.getType() == vantle::ASValue::UNDEFINED)
            return "undefined";
        if (value.getType() == vantle::ASValue::BOOLEAN)
            return value.toBool() ? "true" : "false";
        return std::string(value.toString().c_str());
    }

private:
    static std::string Text(const char* text) { return text != nullptr ? text : "(null)"; }
    static std::string Path(const char* path) { return Text(path); }
    static std::string ClassPath(const char* package, const char* name) { return Text(package) + "." + Text(name); }
    void Log(const char* what, const char* path, const std::string& detail = {})
    {
        log.push_back(std::string(what) + " " + Text(path) + (detail.empty() ? "" : " " + detail));
    }
};

// The log's lines, for the expected logs of the tests.
namespace movielog {

inline std::string Play(const std::string& path, const char* label) { return "play " + path + " " + label; }
inline std::string Stop(const std::string& path, const char* label) { return "stop " + path + " " + label; }
inline std::string Event(const std::string& path, const char* type) { return "event " + path + " " + type; }
inline std::string Visible(const std::string& path) { return "visible " + path; }
inline std::string Frame(const std::string& path) { return "frame " + path; }

// The lines of several expected logs, one after the other.
inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> joined;
    for (const std::vector<std::string>& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// A script number, as a movie's member answers it.
inline vantle::ASValue Number(double number) { return vantle::ASValue(number); }

} // namespace movielog

} // namespace gametest
