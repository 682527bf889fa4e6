#pragma once

#include <cstdint>
#include <vector>

#include "vantle/script/ASValue.h"

class KeyNavHost;

// The host's top menu movie as a handler works it: every operation asks the
// host for the movie afresh, because a press may run a script that replaces
// the movie or takes it off the top. With no movie on top an operation does
// nothing and a read answers false, 0, undefined or nothing.
class TopMenu
{
public:
    explicit TopMenu(KeyNavHost& host) : m_host(host) {}

    // Whether a movie is on top now.
    bool Present();

    bool IsVisible(const char* path);
    std::int32_t GetCurrentFrame(const char* path);
    vantle::ASValue GetMember(const char* path, const char* name);
    void SetMember(const char* path, const char* name, const vantle::ASValue& value);
    vantle::ASValue InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                 std::int32_t count);
    void DispatchEvent(const char* path, const char* type);
    void DispatchEventTo(const vantle::ASValue& clip, const char* type);
    void GotoAndPlay(const char* path, const char* label);
    void GotoAndStop(const char* path, const char* label);
    void SetTextColor(const char* path, std::uint32_t color);
    std::vector<bool> GetChildTextFields(const char* path);
    void SetChildMember(const char* path, std::int32_t position, const char* name, const vantle::ASValue& value);
    bool Exists(const char* path);
    float GetAlpha(const char* path);

private:
    KeyNavHost& m_host;
};
