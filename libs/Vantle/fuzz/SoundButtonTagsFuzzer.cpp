// Sound and button tags are outside data: fuzz_sound_button_tags reads its
// input as the body of one of them in a small generated movie, with a
// recording sound handler installed so that sounds are decoded and handed
// on, then plays the movie's first frames and sends the movie's button and
// any button the input defines the seven mouse transitions and two key
// presses, drawing and hit-testing it between them.
// Input: the first byte chooses the tag (DefineSound, StartSound,
// DefineButtonSound, SoundStreamHead, SoundStreamBlock after a head,
// SoundStreamHead2, DefineButton, DefineButton2); the rest is its body.
#include "support/DisplayFixtures.h"
#include "support/MemoryFileHost.h"
#include "support/RecordingSoundHandler.h"
#include "support/SoundButtonTags.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/display/Character.h"
#include "vantle/display/CharacterDef.h"
#include "vantle/geometry/Rect.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/script/EventId.h"

#include <cstddef>
#include <cstdint>

namespace {

const int kTagTypes[8] = {14, 15, 17, 18, 19, 45, 7, 34};
constexpr std::uint16_t kButtonId = 50;

vantle_test::Bytes movie(int type, const std::uint8_t* body, std::size_t size)
{
    using namespace vantle_test;
    BitWriter out;
    writeMovieHeader(out, 2000, 2000, 0x1800, 2);
    writeDefineSound(out, SoundRecord{20, 3, 3, true, false, 2, {1, 0, 2, 0}});
    BitWriter frames;
    writeShowFrame(frames);
    writeTag(frames, 0, {});
    writeDefineSprite(out, 3, 1, frames.bytes());
    ButtonRecordFields record;
    record.characterId = 3;
    writeDefineButton2(out, kButtonId, 0, {record},
        {ButtonActionFields{0x7f, {0x06, 0x00}}, ButtonActionFields{std::uint16_t(16 << 9), {0x07, 0x00}}});
    if (type == 19)
        writeSoundStreamHead(out, 18, 3, 3, false, 10);
    writeTag(out, type, Bytes(body, body + size), true);
    writePlaceObject2(out, PlaceRecord{26, false, 1, kButtonId});
    writeShowFrame(out);
    writeShowFrame(out);
    writeTag(out, 0, {});
    return movieFile(out.bytes(), false);
}

// Every event a button answers, drawing and hit-testing it between them.
void press(vantle::Character* button)
{
    static const std::uint8_t kEvents[] = {vantle::EventId::ROLL_OVER, vantle::EventId::PRESS,
        vantle::EventId::DRAG_OUT, vantle::EventId::DRAG_OVER, vantle::EventId::RELEASE, vantle::EventId::ROLL_OUT,
        vantle::EventId::RELEASE_OUTSIDE};
    for (std::uint8_t code : kEvents) {
        vantle::EventId event;
        event.id = code;
        button->onEvent(event);
        button->advance(0.04f);
        button->display();
        button->findShapeHit(5.0f, 5.0f);
        vantle::Rect bounds;
        button->getLocalBounds(&bounds);
    }
    for (std::uint8_t key : {std::uint8_t(34), std::uint8_t(65)}) {
        vantle::EventId event;
        event.id = vantle::EventId::KEY_PRESS;
        event.keyCode = key;
        button->onEvent(event);
    }
    button->hasKeyPressHandler();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int type = kTagTypes[data[0] % 8];
    vantle_test::MemoryFileHost& h = vantle_test::installedFuzzHost();
    h.files["sound.swf"] = movie(type, data + 1, size - 1);
    {
        vantle_test::RecordingSoundHandler sound;
        vantle_test::CallLog log;
        vantle_test::RecordingRenderHandler render(log);
        vantle::SmartPtr<vantle::Player> player(new vantle::Player());
        vantle::SmartPtr<vantle::Root> root = player->loadFile("sound.swf");
        vantle::Character* top = root ? root->getRootMovie() : nullptr;
        if (top) {
            for (int step = 0; step < 3; ++step) {
                root->advance(0.05f, false);
                root->display();
            }
            // The movie's button, and the character the fuzzed tag defined.
            vantle::MovieDefinitionSub* definition = top->getMovieDefinition();
            const int ids[2] = {kButtonId, size >= 3 ? data[1] | (data[2] << 8) : -1};
            for (int id : ids) {
                vantle::CharacterDef* def = definition ? definition->getCharacterDef(id) : nullptr;
                if (!def)
                    continue;
                vantle::SmartPtr<vantle::Character> button(def->createCharacterInstance(top, id));
                if (button)
                    press(button.get());
            }
            top->clearDisplayList();
        }
    }
    h.lines.clear();
    h.requested.clear();
    return 0;
}
