#pragma once

namespace kolvane {

// A value with a set flag. An unset value is left out of every request, lobby
// message and search query.
template <typename T>
struct Optional
{
    Optional() = default;
    Optional(const T& initial) : value(initial), isSet(true) {}

    void Set(const T& newValue)
    {
        value = newValue;
        isSet = true;
    }
    void Unset()
    {
        value = T();
        isSet = false;
    }

    T value{};
    bool isSet = false;
};

} // namespace kolvane
