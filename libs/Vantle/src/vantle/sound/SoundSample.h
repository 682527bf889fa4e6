#pragma once

#include "vantle/display/CharacterDef.h"

namespace vantle {

// An event sound of a movie: the sound handler's handle for its data.
class SoundSample : public CharacterDef
{
public:
    SoundSample(Player* player, int handle = -1);
    // Deletes the sound from the installed handler.
    ~SoundSample() override;

    bool is(int classId) const override;
    int getHandle() const { return m_handle; }

private:
    int m_handle;
};

} // namespace vantle
