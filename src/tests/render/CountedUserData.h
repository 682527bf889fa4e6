#pragma once

// User data of the game that counts its own deletion, for the tests of who
// releases user data and when.

#include "render/CustomUserData.h"

namespace rendertest {

class CountedData : public CustomUserData
{
public:
    explicit CountedData(int& deleted) : m_deleted(deleted) {}
    ~CountedData() override { ++m_deleted; }

private:
    int& m_deleted;
};

} // namespace rendertest
