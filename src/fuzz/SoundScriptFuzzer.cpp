// Reads arbitrary bytes as a sound-script resource and applies every entry
// to a speaking character. A refused resource holds no entry; a script never
// holds more entries than its bytes can, and no switch reaches outside the
// character's lip-sync table.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "level/SceneObject.h"
#include "records/RecordReader.h"
#include "sound/SoundScript.h"
#include "support/CallLog.h"
#include "support/LevelKitAnimations.h"
#include "support/LevelKitCharacters.h"

namespace {

struct Speaker
{
    Speaker()
    {
        character = gametest::MakeCharacter("Speaker", 1);
        if (!character)
            std::abort();
        character->m_sceneObject = &model;
        character->m_lipSyncAnimations = {2, 40, 41, 42};
        animations.AttachWithBlender(model);
    }
    // Before the model, which plays over its set.
    gametest::AnimationTable animations{43};
    SceneObject model;
    std::unique_ptr<Character> character;
};

Speaker& TheSpeaker()
{
    static Speaker* speaker = new Speaker();
    return *speaker;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0;
    Speaker& speaker = TheSpeaker();
    RecordReader in(data, static_cast<std::int32_t>(size));
    SoundScript script;
    const bool read = script.Read(in);
    if (!read && script.GetCount() != 0)
        std::abort();
    if (static_cast<std::size_t>(script.GetCount()) * 4 > size)
        std::abort();
    for (std::int32_t i = 0; i <= script.GetCount(); ++i)
        script.Apply(i, speaker.character.get());
    const std::int32_t slot = speaker.model.additiveAnimation;
    if (slot != -1 && (slot < 40 || slot > 42))
        std::abort();
    CallLog::Clear();
    return 0;
}
