#pragma once

#include <cstdint>

#include "hud/HUDControlBase.h"

namespace Structs {

// The record of a control drawn by a movie clip: the common fields, then the
// clip's path in the HUD movie (absent: the control stays unbound).
class HUDControlPureSWF : public HUDControlBase
{
public:
    ~HUDControlPureSWF() override;
    bool Read(RecordReader& in) override;

    char* clipPath = nullptr;
};

} // namespace Structs
