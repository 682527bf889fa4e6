#pragma once

#include "keynav/KeyNavHost.h"

namespace gametest {

// The key-navigation host of the tests: the top menu is whatever movie the
// test puts there, none by default.
class FakeKeyNavHost : public KeyNavHost
{
public:
    explicit FakeKeyNavHost(MenuClipPort* top = nullptr) : top(top) {}

    MenuClipPort* GetTopMenu() override { return top; }

    MenuClipPort* top;
};

} // namespace gametest
