#pragma once

#include <cstdint>

#include "records/Record.h"
#include "records/RecordArrays.h"

namespace Structs {

// A multiplayer game mode (its id is its index in the table): the default
// of each match rule, the values the custom-match menu offers per rule, its
// texts, its title and its start sounds. Lists of count 0 are null.
class MPGameMode : public Record
{
public:
    // Two counts, four words, the title's length and three words.
    static constexpr std::int32_t kMinBytes = 10 * 4;

    ~MPGameMode() override;
    bool Read(RecordReader& in) override;

    // By rule: 0 the time limit, 1 the score limit, 2 the player limit, 3 to
    // 7 on/off options.
    WordArray ruleDefaults{nullptr, 0};
    // By rule, the values offered; the two values 0 and 1 are an on/off choice.
    WordArray* ruleOptions = nullptr;
    std::int32_t ruleOptionCount = 0;
    // Localised string ids.
    std::int32_t description = 0;
    std::int32_t name = 0;
    // What the HUD shows at the start of a match to a player of team 0 and
    // of any other team.
    std::int32_t objectiveTextTeam0 = 0;
    std::int32_t objectiveTextOther = 0;
    // The untranslated title modes are looked up by; null when empty.
    char* profileTitle = nullptr;
    // Not 0: shown in the menus' list of modes.
    std::int32_t isListed = 0;
    std::int32_t startSoundTeam0 = 0;
    std::int32_t startSoundOther = 0;
};

} // namespace Structs
