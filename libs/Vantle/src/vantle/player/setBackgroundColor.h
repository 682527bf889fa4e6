#pragma once

#include "vantle/geometry/RGBA.h"
#include "vantle/script/ExecuteTag.h"

namespace vantle {

class Stream;

// A SetBackgroundColor tag: sets the stage colour, keeping the alpha that
// the stage has when the frame plays.
class setBackgroundColor : public ExecuteTag
{
public:
    void read(Stream* in);

    void execute(Character* character) override;
    void executeState(Character* character) override;

    const RGBA& getColor() const { return m_color; }

private:
    RGBA m_color;
};

} // namespace vantle
