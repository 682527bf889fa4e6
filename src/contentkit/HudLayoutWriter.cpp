/*
 * Writes HUD controls, HUD lists and control automatons in their file form. A layout is built by
 * recursion: BuildHudLayout takes one control's record from BuildHudRecord, adds the child count
 * and then appends each child's own layout. Automatons go another way, with HudState packing the
 * HUD fields into a StateSpec's extra bytes and BuildAutomaton doing the framing.
 */
#include "contentkit/HudLayoutWriter.h"

namespace contentkit {

namespace {

// Writes one side of the links as a counted list of strings; BuildHudRecord calls it once for each
// side.
void PutHudNames(RecordWriter& out, const std::vector<HudLink>& links, bool first)
{
    out.Word(static_cast<std::int32_t>(links.size()));
    for (const HudLink& link : links)
        out.String(first ? link.first : link.second);
}

} // namespace

// Kinds not listed hold no words, which includes type 7 although it does have a string.
std::size_t HudKindWordCount(std::int32_t type)
{
    switch (type) {
    case 2:
        return 2;
    case 6:
        return 10;
    case 8:
        return 7;
    case 10:
        return 1;
    case 11:
        return 3;
    default:
        return 0;
    }
}

Bytes BuildHudRecord(const HudControlSpec& c)
{
    RecordWriter out;
    out.Word(c.type);
    // The second names go before the first ones. The links are stored as parallel lists, so entry
    // i of both name lists and of distances, speeds and kinds belongs to link i.
    PutHudNames(out, c.links, false);
    PutHudNames(out, c.links, true);
    std::vector<std::int32_t> distances, speeds, kinds, ids, args;
    for (const HudLink& link : c.links) {
        distances.push_back(link.distance);
        speeds.push_back(link.speed);
        kinds.push_back(link.kind);
    }
    for (const HudAction& action : c.actions) {
        ids.push_back(action.id);
        args.push_back(action.argument);
    }
    out.Words(distances).Words(speeds).Words(kinds);
    // The order here is the file's order. The bare 0 is the thirteenth of these 34 words and has
    // no field in the spec.
    for (std::int32_t w : {c.startActive, c.resetAlpha, c.returnHome, c.startTouchable, c.pulseAlpha, c.pulsePeriod,
                           c.pulseScale, c.activatable, c.visibilityEnabled, c.touchEnabled, c.startClipState,
                           c.startClipFlag, 0, c.dragThreshold, c.scriptParamA, c.longPressTime, c.scriptParamB,
                           c.scriptParamC, c.altScaleX, c.altScaleY, c.altX, c.altY, c.followFinger, c.keepGrabOffset,
                           c.scaleX, c.scaleY, c.inMultiplayer, c.inSinglePlayer, c.animatedShowHide,
                           c.showsImageForm, c.swayPercent, c.ignoreHudOpacity, c.keepScaleRatio,
                           c.automatonResource})
        out.Word(w);
    // The arguments come before the ids, the reverse of HudAction's member order.
    out.String(c.name).Words(args).Words(ids);
    for (std::int32_t w : {c.hitShape, c.width, c.height, c.slideIn, c.hitWidth, c.hitHeight})
        out.Word(w);
    out.String(c.partnerName);
    for (std::int32_t w : {c.priority, c.scaleKeepsMargin, c.startVisible, c.visibleWhileTouched, c.x, c.y})
        out.Word(w);
    out.String(c.clipPath);
    if (c.type == 6 || c.type == 7 || c.type == 8)
        out.String(c.kindText);
    // Tag 6 holds its words in one run after the tip's name.
    const std::size_t words = HudKindWordCount(c.type);
    // The kind fixes the number of words, not the caller's list. Type 8 with 3 words given writes
    // those and four zeros; words beyond the kind's count are dropped.
    for (std::size_t i = 0; i < words; ++i)
        out.Word(i < c.kindWords.size() ? c.kindWords[i] : 0);
    return out.Get();
}

Bytes BuildHudLayout(const HudControlSpec& root)
{
    RecordWriter out;
    // The count is written even for a leaf, so a root with two leaves gives record, 2, record, 0,
    // record, 0.
    out.Raw(BuildHudRecord(root)).Word(static_cast<std::int32_t>(root.children.size()));
    for (const HudControlSpec& child : root.children)
        out.Raw(BuildHudLayout(child));
    return out.Get();
}

Bytes BuildHudList(const std::vector<std::int32_t>& rightHanded, const std::vector<std::int32_t>& leftHanded)
{
    RecordWriter out;
    out.Words(rightHanded).Words(leftHanded);
    return out.Get();
}

StateSpec HudState(const HudStateSpec& s)
{
    StateSpec state;
    state.type = 11;
    state.name = s.name;
    state.transitions = s.transitions;
    RecordWriter extra;
    // Eleven words, the fifth a constant 0 without a source field; the text and one more 0 word
    // close the extra part.
    for (std::int32_t w : {s.hudFlag, s.clipState, s.clipFlag, s.message, 0, s.enterAction, s.enterArg, s.exitAction,
                           s.exitArg, s.updateAction, s.updateArg})
        extra.Word(w);
    extra.String(s.text).Word(0);
    state.extra = extra.Get();
    return state;
}

Bytes BuildHudAutomaton(const std::vector<HudStateSpec>& states)
{
    std::vector<StateSpec> specs;
    for (const HudStateSpec& s : states)
        specs.push_back(HudState(s));
    return BuildAutomaton(specs);
}

} // namespace contentkit
