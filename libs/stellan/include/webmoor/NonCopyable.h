#pragma once

namespace webmoor {

// Base of the library's classes that own platform objects or live in a handle
// table: they are never copied.
class NonCopyable
{
public:
    NonCopyable() = default;
    virtual ~NonCopyable() = default;
    NonCopyable(const NonCopyable&) = delete;
    NonCopyable& operator=(const NonCopyable&) = delete;
};

} // namespace webmoor
