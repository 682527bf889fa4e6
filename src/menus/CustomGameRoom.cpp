/*
 * Turns joinable rooms into script objects for the movie. A local room is read from the device's
 * match settings through LocalRoom, an online one from the attributes its host publishes, and both
 * end up under the same member names, so the movie can read either kind alike. ListOnline makes an
 * object for each room that still has space and has FillOnline fill it, which reads the attributes
 * through IntAttribute and FlagAttribute. No state is kept between calls.
 */
#include "menus/CustomGameRoom.h"

#include "menus/AnswerValues.h"
#include "menus/LocalRoom.h"
#include "multiplayer/CommsDevice.h"
#include "settings/MultiplayerMatchSettings.h"
#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASArray.h"
#include "vantle/script/ASObject.h"
#include "vantle/script/ASValue.h"

#include <climits>
#include <optional>

namespace {

// An attribute's integer: none when the room lacks it; a value that is
// not a whole number reads 0.
std::optional<std::int32_t> IntAttribute(const webmoor::CustomAttributeList& attributes, const char* name)
{
    const webmoor::CustomArgument& argument = attributes[name];
    // Absence has to stay apart from 0: FillOnline shows an empty text for a missing mode but
    // looks up a name for mode 0.
    if (!argument.IsValid())
        return std::nullopt;
    std::int32_t value = 0;
    // The integer reading comes first, and only when it fails is the value tried as a flag, so a
    // published true gives 1.
    if (webmoor::IsOperationSuccess(argument.TryGet(value)))
        return value;
    bool flag = false;
    if (webmoor::IsOperationSuccess(argument.TryGet(flag)))
        return flag ? 1 : 0;
    return 0;
}

// Tries the two readings in the opposite order to IntAttribute: a flag first, then an integer,
// where a non-zero number such as 2 or -1 counts as true. An attribute that yields neither is
// false.
bool FlagAttribute(const webmoor::CustomAttributeList& attributes, const char* name)
{
    const webmoor::CustomArgument& argument = attributes[name];
    bool flag = false;
    if (webmoor::IsOperationSuccess(argument.TryGet(flag)))
        return flag;
    std::int32_t value = 0;
    return webmoor::IsOperationSuccess(argument.TryGet(value)) && value != 0;
}

} // namespace

void CustomGameRoom::FillLocal(vantle::ASObject& room, const CommsDevice& device, LocalForm form)
{
    const MultiplayerMatchSettings& match = device.m_matchSettings;
    // The settings give a world id while the list works with map indexes; a negative index means
    // that no map has this world.
    const std::int32_t map = LocalRoom::MapIndex(LocalRoom::WorldId(match));
    menuanswer::Put(room, "mode", menuanswer::Text(LocalRoom::ModeName(match.gameMode)));
    menuanswer::Put(room, "players", menuanswer::Number(LocalRoom::PlayerCount(match)));
    menuanswer::Put(room, "maxPlayers", menuanswer::Number(match.maxPlayers));
    menuanswer::Put(room, "map", menuanswer::Text(LocalRoom::MapName(map)));
    // A world that no map has shows no picture.
    if (form == LocalForm::Asked && map >= 0)
        menuanswer::Put(room, "image", menuanswer::Number(map));
    menuanswer::Put(room, "hostName", menuanswer::Text(LocalRoom::HostName(device)));
    menuanswer::Put(room, "timeLimit", menuanswer::Number(match.timeLimit));
    menuanswer::Put(room, "maxScore", menuanswer::Number(match.scoreLimit));
    if (form == LocalForm::Asked)
        menuanswer::Put(room, "voice", menuanswer::Flag(true));
    menuanswer::Put(room, "aim", menuanswer::Flag(match.ruleFlag3));
    menuanswer::Put(room, "support", menuanswer::Flag(MultiplayerMatchSettings::HasMilitarySupport(match.gameMode)));
    menuanswer::Put(room, "id", menuanswer::Text(LocalRoom::Id(device)));
}

void CustomGameRoom::FillOnline(vantle::ASObject& room, const Online& online)
{
    const webmoor::CustomAttributeList& attributes = online.attributes;
    const std::optional<std::int32_t> mode = IntAttribute(attributes, "GameMode");
    // The "WorldId" attribute is a map index; one that names no map shows
    // nothing.
    const std::optional<std::int32_t> world = IntAttribute(attributes, "WorldId");
    // The presence test must come first, since reading an empty optional is undefined. Once hasMap
    // is true, both later uses of the index are in range.
    const bool hasMap = world.has_value() && LocalRoom::IsMapIndex(*world);
    const std::string mapName = hasMap ? LocalRoom::MapName(*world) : "";
    menuanswer::Put(room, "mode", menuanswer::Text(mode.has_value() ? LocalRoom::ModeName(*mode) : ""));
    menuanswer::Put(room, "players", menuanswer::Number(online.players));
    menuanswer::Put(room, "maxPlayers", menuanswer::Number(online.capacity));
    menuanswer::Put(room, "map", menuanswer::Text(mapName));
    if (hasMap)
        menuanswer::Put(room, "image", menuanswer::Number(*world));
    menuanswer::Put(room, "hostName", menuanswer::Text(online.owner));
    menuanswer::Put(room, "timeLimit", menuanswer::Number(IntAttribute(attributes, "TimeLimit").value_or(0)));
    menuanswer::Put(room, "maxScore", menuanswer::Number(IntAttribute(attributes, "ScoreLimit").value_or(0)));
    menuanswer::Put(room, "voice", menuanswer::Flag(FlagAttribute(attributes, "VoiceChat")));
    menuanswer::Put(room, "aim", menuanswer::Flag(FlagAttribute(attributes, "AutoAim")));
    menuanswer::Put(room, "support", menuanswer::Flag(FlagAttribute(attributes, "MilitarySupport")));
    menuanswer::Put(room, "id", menuanswer::Text(online.id));
}

std::int32_t CustomGameRoom::ListOnline(vantle::ASArray& rooms, vantle::Player* player,
                                        const std::vector<Online>& online, const std::string& kept)
{
    std::int32_t selected = -1;
    for (std::size_t k = 0; k < online.size() && k < static_cast<std::size_t>(INT32_MAX); ++k) {
        const Online& view = online[k];
        // The index still advances past a full room, so later rooms keep their place: with 2/8,
        // 8/8 and 3/8 players, indexes 0 and 2 are set and 1 is not. A full room is not answered
        // as selected either, even when its id is the kept one.
        if (view.players == view.capacity)
            continue;
        auto* room = new vantle::ASObject(player);
        vantle::ASValue value;
        value.setObject(room);
        FillOnline(*room, view);
        const auto index = static_cast<std::int32_t>(k);
        rooms.setAt(index, value);
        if (view.id == kept)
            selected = index;
    }
    return selected;
}
