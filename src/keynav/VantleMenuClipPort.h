#pragma once

#include "keynav/MenuClipPort.h"

namespace vantle {
class RenderFX;
}

// The clip port over a movie of the movie player: each operation finds its
// clip from the movie's root with an empty start handle, or its class in the
// movie's class manager, and lets the handle or the weak reference go when
// it returns.
class VantleMenuClipPort : public MenuClipPort
{
public:
    explicit VantleMenuClipPort(vantle::RenderFX* movie = nullptr) : m_movie(movie) {}

    void SetMovie(vantle::RenderFX* movie) { m_movie = movie; }

    bool IsVisible(const char* path) override;
    std::int32_t GetCurrentFrame(const char* path) override;
    vantle::ASValue GetMember(const char* path, const char* name) override;
    void SetMember(const char* path, const char* name, const vantle::ASValue& value) override;
    vantle::ASValue InvokeMethod(const char* path, const char* method, const vantle::ASValue* arguments,
                                 std::int32_t count) override;
    void DispatchEvent(const char* path, const char* type) override;
    void DispatchStageEvent(const char* type) override;
    vantle::ASValue GetClassMember(const char* package, const char* name, const char* member) override;
    void SetClassMember(const char* package, const char* name, const char* member,
                        const vantle::ASValue& value) override;
    vantle::ASValue InvokeClassMethod(const char* package, const char* name, const char* method) override;
    std::vector<bool> GetChildTextFields(const char* path) override;
    void SetChildMember(const char* path, std::int32_t position, const char* name,
                        const vantle::ASValue& value) override;
    void DispatchEventTo(const vantle::ASValue& clip, const char* type) override;
    bool Exists(const char* path) override;
    float GetAlpha(const char* path) override;
    void SetVisible(const char* path, bool visible) override;

private:
    vantle::RenderFX* m_movie;
};
