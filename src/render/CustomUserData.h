#pragma once

#include <cstdint>

#include "zanith/IUserData.h"

// The base of the game's user data on engine nodes and materials: a plain
// reference count that starts at 0. Whoever stores the data grabs it (a
// node's setUserData does); the last drop deletes it.
class CustomUserData : public zanith::IUserData
{
public:
    CustomUserData() = default;
    CustomUserData(const CustomUserData&) = delete;
    CustomUserData& operator=(const CustomUserData&) = delete;

    void grab() override;
    void drop() override;

    std::int32_t GetReferenceCount() const { return m_references; }

private:
    std::int32_t m_references = 0;
};
