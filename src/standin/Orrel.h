#pragma once

#include "standin/Quelm.h"

namespace orrel {

// Stand-in for the online-services facade: whether it is initialised and
// whether it has an asset service are what tests set; the asset service is
// the facade's own stand-in.
class Orrel
{
public:
    static Orrel* GetInstance()
    {
        static Orrel facade;
        return &facade;
    }
    bool IsInitialized() const { return initialized; }
    // The asset service, null when the facade has none.
    Quelm* GetQuelm() { return hasQuelm ? &quelm : nullptr; }

    bool initialized = false;
    bool hasQuelm = true;
    Quelm quelm;
};

} // namespace orrel
