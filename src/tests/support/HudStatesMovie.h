#pragma once

// The HUD movie's in-game states as a test movie: the dialogue state
// "DIALOG" (the panels "mc_dialog" and "mc_dialogCS", one frame per
// speaker, each with its line, line shadow, name and name shadow fields)
// and the hint state "HUD" (the hint panel "mc_hint" with its text and
// title, the objective banner "mc_objective" and its text, the checkpoint
// notice "mc_checkpointSaved"). Labelled timelines have a stop action at
// the end of each segment; a panel of several frames stops on its first.
// The movie is held on a menu player of the running test player (one of
// its own when none runs) and handed to a menu host under a key, with the
// real states attached to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuManager.h"
#include "support/MemoryFileHost.h"
#include "support/MemoryFilePlayer.h"
#include "support/MenuTestMovie.h"
#include "support/MovieBuilder.h"
#include "support/HandedMovie.h"
#include "vantle/render/MenuFX.h"
#include "vantle/render/PlayerInitParams.h"
#include "vantle/vantle.h"

namespace gametest {

// One character of the test movie: a sprite (its frames, its labels by
// frame, its children) or an edit text.
struct TestMovieNode
{
    std::string name;
    bool text = false;
    std::int32_t frames = 1;
    std::vector<std::pair<std::int32_t, std::string>> labels;
    std::vector<TestMovieNode> children;
};

inline TestMovieNode TextNode(const std::string& name) { return {name, true, 1, {}, {}}; }

// A panel of the dialogue state: one frame per speaker.
inline TestMovieNode DialogPanel(const std::string& name, std::int32_t frames)
{
    return {name,
            false,
            frames,
            {},
            {TextNode("text_dialog"), TextNode("text_dialog_shadow"), TextNode("text_charName"),
             {"textName_shadow", false, 1, {}, {TextNode("text_charName_shadow")}}}};
}

// The two states as the game's HUD movie holds them, their clips with the
// transition labels "show" (frame 0) and "hide" (frame 5).
inline std::vector<TestMovieNode> HudStateNodes(std::int32_t speakerFrames = 5)
{
    const std::vector<std::pair<std::int32_t, std::string>> transitions = {{0, "show"}, {5, "hide"}};
    TestMovieNode dialog{"DIALOG", false, 10, transitions,
                         {DialogPanel("mc_dialog", speakerFrames), DialogPanel("mc_dialogCS", speakerFrames)}};
    TestMovieNode hud{"HUD",
                      false,
                      10,
                      transitions,
                      {{"mc_hint", false, 10, transitions, {TextNode("text_hint"), TextNode("lbl")}},
                       // Frame 0 is the rest pose of the banner and the notice.
                       {"mc_objective", false, 6, {{1, "show"}}, {}},
                       TextNode("text_objective"),
                       {"mc_checkpointSaved", false, 6, {{1, "show"}}, {}}}};
    return {dialog, hud};
}

// as3: a version-3 script movie, as the component movies are.
inline vantle_test::Bytes BuildTestMovie(const std::vector<TestMovieNode>& roots, bool as3 = false)
{
    using vantle_test::BitWriter;
    BitWriter out;
    vantle_test::writeMovieHeader(out, 960 * 20, 640 * 20, 30 << 8, 1);
    if (as3)
        vantle_test::writeFileAttributes(out, 0x08);
    constexpr std::uint16_t kText = 1;
    vantle_test::EditTextTag field;
    field.id = kText;
    field.html = true;
    vantle_test::writeTag(out, 37, vantle_test::defineEditTextBody(field));
    std::uint16_t nextId = 2;
    const auto place = [](BitWriter& into, std::uint16_t depth, std::uint16_t id, const std::string& name) {
        vantle_test::PlaceRecord record;
        record.depth = depth;
        record.characterId = id;
        record.name = name.c_str();
        vantle_test::writePlaceObject2(into, record);
    };
    const auto stop = [](BitWriter& into) {
        BitWriter action;
        vantle_test::writeAction(action, 0x07);
        action.writeU8(0);
        vantle_test::writeTag(into, 12, action.bytes());
    };
    // Children are defined before the sprite that places them.
    std::function<std::uint16_t(const TestMovieNode&)> define = [&](const TestMovieNode& node) -> std::uint16_t {
        if (node.text)
            return kText;
        std::vector<std::uint16_t> ids;
        for (const TestMovieNode& child : node.children)
            ids.push_back(define(child));
        BitWriter frames;
        std::uint16_t depth = 1;
        for (std::size_t i = 0; i < node.children.size(); ++i)
            place(frames, depth++, ids[i], node.children[i].name);
        for (std::int32_t frame = 0; frame < node.frames; ++frame) {
            bool segmentEnd = frame == node.frames - 1;
            for (const auto& [at, label] : node.labels) {
                if (at == frame)
                    vantle_test::writeFrameLabel(frames, label.c_str());
                if (at == frame + 1)
                    segmentEnd = true;
            }
            // Unlabelled frames are poses: the clip rests on its first.
            if (node.frames > 1 && (segmentEnd || (node.labels.empty() && frame == 0)))
                stop(frames);
            vantle_test::writeShowFrame(frames);
        }
        vantle_test::writeTag(frames, 0, {});
        const std::uint16_t id = nextId++;
        vantle_test::writeDefineSprite(out, id, static_cast<std::uint16_t>(node.frames), frames.bytes());
        return id;
    };
    std::vector<std::uint16_t> ids;
    for (const TestMovieNode& root : roots)
        ids.push_back(define(root));
    for (std::size_t i = 0; i < roots.size(); ++i)
        place(out, static_cast<std::uint16_t>(i + 1), ids[i], roots[i].name);
    vantle_test::writeShowFrame(out);
    vantle_test::writeTag(out, 0, {});
    return vantle_test::movieFile(out.bytes(), false);
}

// The states' movie on a menu player, given to a menu host under a key, the
// dialogue state and then the hint state attached (the hint state finds
// the dialogue state as it is made). The host owns the states; the movie
// leaves the host's map when this goes.
class HudStatesMovie : public HostedMenuMovie
{
public:
    // A key of its own beside the fixtures' HUD movies.
    static constexpr std::int32_t kKey = 9990;

    explicit HudStatesMovie(MenuManager& menus, std::int32_t speakerFrames = 5, bool withDialog = true,
                            std::int32_t key = kKey)
        : HostedMenuMovie(menus, key, BuildTestMovie(HudStateNodes(speakerFrames)))
    {
        // The first frames' actions run, as a movie the game has played
        // has run them: the rest poses stop where they are.
        fx.update(100, 0);
        if (withDialog) {
            dialog = new MenuDialog();
            menus.AddState(dialog, key);
            // As the HUD does: hidden until its first line.
            dialog->SetVisible(false);
        }
        hud = new MenuHUD();
        menus.AddState(hud, key);
    }

    vantle::CharacterHandle Clip(const std::string& path) { return fx.find(path.c_str()); }
    std::string Html(const std::string& path) { return Clip(path).getHtmlText().c_str(); }
    std::int32_t Frame(const std::string& path) { return Clip(path).getCurrentFrame(); }
    bool Visible(const std::string& path) { return Clip(path).isVisible(); }
    // The movie's frames: timelines advance and finished "hide"s hide
    // their states.
    void Step(std::int32_t frames = 1)
    {
        for (std::int32_t i = 0; i < frames; ++i)
            fx.update(33, 0);
    }

    MenuDialog* dialog = nullptr;
    MenuHUD* hud = nullptr;
};

} // namespace gametest
