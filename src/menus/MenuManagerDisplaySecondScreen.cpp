/*
 * Prepares the loaded movies for two drawing passes, one for each screen, and undoes the
 * preparation afterwards. Marked clips are first sorted into lists kept with each movie. The
 * device pass only toggles the clips listed for it, while the second-screen pass hides the two
 * levels below the root and then brings back and rescales the recorded clips. Both passes save
 * what they change in the movie's entry, where RestoreAfterScreens finds it. That restore has to
 * run between the passes, or the second would save the first one's changes as the movie's own
 * state.
 */
#include "menus/MenuManager.h"

#include "shell/Application.h"
#include "vantle/core/array.h"
#include "vantle/render/RenderFX.h"
#include "zanith/video/IVideoDriver.h"

#include <algorithm>

// The second screen's share of each movie: clips marked with a "DualScreen"
// member (children and grandchildren of a root) are collected once per
// level; around each screen's pass they are hidden or shown, placed and
// scaled for the second screen, and afterwards given back exactly what they
// had, so that the movies' own scripts never see the change.

namespace {

// "DualScreen" values.
constexpr std::int32_t kSecondOnly = 0;
constexpr std::int32_t kBoth = 1;
constexpr std::int32_t kDeviceOnly = 2;
constexpr std::int32_t kNeither = 3;
// The design stage the fitted movies' safe area is measured against.
constexpr std::int32_t kStageWidth = 960;
constexpr std::int32_t kStageHeight = 640;

const vantle::String kXScale("_xscale");
const vantle::String kYScale("_yscale");

void Remember(MenuManager::Movie& entry, vantle::CharacterHandle& clip)
{
    entry.savedVisibility.emplace_back(clip, clip.isVisible());
}

vantle::ASValue MenuManagerDisplaySecondScreenNumber(double value)
{
    vantle::ASValue number;
    number.setNumber(value);
    return number;
}

} // namespace

void MenuManager::CollectSecondScreenClips()
{
    // The lists are appended to, so the flag keeps a second call from entering each clip twice.
    // UnloadAllMovies clears it along with the movies.
    if (m_clipsCollected)
        return;
    for (auto& [key, entry] : m_movies) {
        vantle::RenderFX* movie = entry.Player();
        if (movie == nullptr)
            continue;
        vantle::CharacterHandle root = movie->getRootMovieHandle();
        if (root.isValid())
            CollectDualScreenClips(&entry, root, 0);
    }
    m_clipsCollected = true;
}

// Depth 0 looks at the root's children and recurses once, with depth 1, for the grandchildren; an
// unmarked child is searched as well. A mark outside 0 to 3 puts the clip in no list.
void MenuManager::CollectDualScreenClips(Movie* entry, vantle::CharacterHandle& clip, std::int32_t depth)
{
    vantle::array<vantle::CharacterHandle> children;
    clip.getChildren(children);
    for (std::int32_t i = 0; i < children.size(); ++i) {
        vantle::CharacterHandle& child = children[i];
        const vantle::ASValue mark = child.getMember(vantle::String("DualScreen"));
        if (!mark.isUndefined()) {
            switch (mark.toInt()) {
            case kSecondOnly:
                // The zeros and empty values are placeholders: PlaceOnSecondScreen fills them in
                // just before it changes the clip.
                entry->secondScreenClips.push_back({child, 0.0f, 0.0f, {}, {}, depth});
                entry->deviceHiddenClips.push_back(child);
                break;
            case kBoth:
                entry->secondScreenClips.push_back({child, 0.0f, 0.0f, {}, {}, depth});
                break;
            // Such a clip gets no record, so the second-screen pass does not place it; the device
            // pass shows it even if the movie had it hidden.
            case kDeviceOnly:
                entry->deviceShownClips.push_back(child);
                break;
            case kNeither:
                entry->deviceHiddenClips.push_back(child);
                break;
            default:
                break;
            }
        }
        if (depth == 0)
            CollectDualScreenClips(entry, child, 1);
    }
}

void MenuManager::PrepareDeviceScreen()
{
    for (auto& [key, entry] : m_movies) {
        for (vantle::CharacterHandle& clip : entry.deviceHiddenClips)
            if (clip.isValid()) {
                // The visibility must be saved before it is changed, as the restore has no other
                // source for it.
                Remember(entry, clip);
                clip.setVisible(false);
            }
        for (vantle::CharacterHandle& clip : entry.deviceShownClips)
            if (clip.isValid()) {
                Remember(entry, clip);
                clip.setVisible(true);
            }
    }
}

// Hides the same two levels that the collection searches and notes in keptHidden which clips the
// movie itself had hidden. Anything deeper is left alone.
void MenuManager::HideForSecondScreen(Movie* entry, vantle::CharacterHandle& clip, std::int32_t depth)
{
    vantle::array<vantle::CharacterHandle> children;
    clip.getChildren(children);
    for (std::int32_t i = 0; i < children.size(); ++i) {
        vantle::CharacterHandle& child = children[i];
        Remember(*entry, child);
        if (!child.isVisible())
            entry->keptHidden.push_back(child);
        child.setVisible(false);
        if (depth == 0)
            HideForSecondScreen(entry, child, 1);
    }
}

void MenuManager::PrepareSecondScreen()
{
    for (auto& [key, entry] : m_movies) {
        vantle::RenderFX* movie = entry.Player();
        vantle::CharacterHandle root = movie ? movie->getRootMovieHandle() : vantle::CharacterHandle();
        if (root.isValid())
            HideForSecondScreen(&entry, root, 0);
    }
    // From here on the records hold values that RestoreAfterScreens has to write back.
    m_scalesChanged = true;
    for (auto& [key, entry] : m_movies) {
        // Shared by the clips of one movie, so that a scale ratio once found serves the rest of
        // them in this pass.
        bool ratioKnown = false;
        std::int32_t offset = 0;
        for (Movie::SecondScreenClip& record : entry.secondScreenClips)
            if (record.clip.isValid())
                PlaceOnSecondScreen(entry, record, ratioKnown, offset);
    }
    // Placing a clip shows it, its parent and, at depth 0, its children, whatever the movie
    // wanted, so this loop must come last. A marked clip that the movie had hidden thus stays
    // hidden.
    for (auto& [key, entry] : m_movies)
        for (vantle::CharacterHandle& clip : entry.keptHidden)
            if (clip.isValid())
                clip.setVisible(false);
}

// Shows one recorded clip and saves its position and scales before changing them. A second call
// without a restore in between would save the already scaled values and lose the movie's own.
void MenuManager::PlaceOnSecondScreen(Movie& entry, Movie::SecondScreenClip& record, bool& ratioKnown,
                                      std::int32_t& offset)
{
    vantle::CharacterHandle& clip = record.clip;
    clip.setVisible(true);
    // HideForSecondScreen also hid the children of a clip directly below the root; those of a
    // deeper clip were not touched.
    if (record.depth == 0) {
        vantle::array<vantle::CharacterHandle> children;
        clip.getChildren(children);
        for (std::int32_t i = 0; i < children.size(); ++i)
            children[i].setVisible(true);
    }
    const vantle::Point position = clip.getPosition();
    record.x = position.x;
    record.y = position.y;
    record.xScale = clip.getMember(kXScale);
    record.yScale = clip.getMember(kYScale);
    const vantle::ASValue keep = clip.getMember(vantle::String("keepScaleRatio"));
    const bool keepRatio = !keep.isUndefined() && keep.toBool();

    // The second screen as it is drawn now, the device screen and the
    // second screen's mode; a side of no size (no mode chosen yet, a
    // minimised window) leaves the clip where it is.
    const std::int32_t w = m_driver ? static_cast<std::int32_t>(m_driver->getScreenWidth()) : 0;
    const std::int32_t h = m_driver ? static_cast<std::int32_t>(m_driver->getScreenHeight()) : 0;
    std::int32_t dw = 0;
    std::int32_t dh = 0;
    DeviceScreenSize(dw, dh);
    std::int32_t sw = 0;
    std::int32_t sh = 0;
    SecondScreenModeSize(sw, sh);

    // The clips of a fitted movie keep their position; only a scale may change, and only with
    // keepScaleRatio set.
    if (!entry.fitToScreen) {
        const vantle::ASValue percentX = clip.getMember(vantle::String("dualScreenScalePercentX"));
        if (percentX.isUndefined()) {
            // With 480 by 480 drawn and a device screen of 960 by 640, sx is 0.5 and sy 0.75: a
            // clip at (100, 100) goes to (50, 75), and scales of 100 become 50 and 75, or 50 for
            // both when the ratio is kept.
            if (dw > 0 && dh > 0) {
                const float sx = static_cast<float>(w) * (1.0f / static_cast<float>(dw));
                const float sy = static_cast<float>(h) * (1.0f / static_cast<float>(dh));
                clip.setPosition(sx * record.x, sy * record.y);
                double xScale = sx * record.xScale.toNumber();
                double yScale = sy * record.yScale.toNumber();
                if (keepRatio)
                    xScale = yScale = std::min(xScale, yScale);
                clip.setMember(kXScale, MenuManagerDisplaySecondScreenNumber(xScale));
                clip.setMember(kYScale, MenuManagerDisplaySecondScreenNumber(yScale));
            }
        } else {
            const vantle::ASValue percentY = clip.getMember(vantle::String("dualScreenScalePercentY"));
            clip.setMember(kXScale, MenuManagerDisplaySecondScreenNumber(percentX.toInt()));
            clip.setMember(kYScale, MenuManagerDisplaySecondScreenNumber(percentY.toInt()));
            // The clip's dualScreenX and dualScreenY are measured in the second screen's mode and
            // converted to the size drawn now: 200 in a mode 1280 wide becomes 100 when w is 640.
            // Without a mode size the percent scales still apply.
            if (sw > 0 && sh > 0) {
                const double dx = clip.getMember(vantle::String("dualScreenX")).toNumber();
                const double dy = clip.getMember(vantle::String("dualScreenY")).toNumber();
                clip.setPosition(static_cast<float>(dx * w / sw), static_cast<float>(dy * h / sh));
            }
        }
    } else if (keepRatio) {
        if (!ratioKnown) {
            vantle::RenderFX* movie = entry.Player();
            const float r = movie ? movie->getScaleRatio(dw, dh) : 0.0f;
            if (r > 0.0f) {
                // With dh at 600 and r at 0.5 the offset is 1200 - 600 = 600. If r is not
                // positive, ratioKnown stays false, the clip keeps its scale and the next one asks
                // again.
                offset = static_cast<std::int32_t>(static_cast<float>(dh) / r) - dh;
                ratioKnown = true;
            }
        }
        const std::int32_t m = m_tvMarginPercent;
        // An offset equal to the stage height would make the integer division below divide by
        // zero.
        if (ratioKnown && kStageHeight - offset != 0) {
            const float a = static_cast<float>((w - 2 * (m * w / 100)) / kStageWidth);
            const float b = static_cast<float>((h - 2 * (m * h / 100)) / (kStageHeight - offset));
            // The axis with the larger quotient is reduced to match the other: with a at 2 and b
            // at 1, an _xscale of 100 becomes 50.
            if (a < b)
                clip.setMember(kYScale, MenuManagerDisplaySecondScreenNumber(record.yScale.toNumber() * a / b));
            else if (a > 0.0f)
                clip.setMember(kXScale, MenuManagerDisplaySecondScreenNumber(record.xScale.toNumber() * b / a));
        }
    }
    // A grandchild of the root would stay unseen under the parent that HideForSecondScreen hid.
    // Showing the parent does not show the clip's siblings again.
    if (vantle::CharacterHandle parent = clip.getParent(); parent.isValid())
        parent.setVisible(true);
}

void MenuManager::RestoreAfterScreens()
{
    for (auto& [key, entry] : m_movies) {
        // A clip gone since the pass (its movie's script removed it) is
        // passed over; the lists are emptied all the same.
        for (auto& [clip, visible] : entry.savedVisibility)
            if (clip.isValid())
                clip.setVisible(visible);
        // Entries left here would be replayed after the next pass, and keptHidden would hide clips
        // that the movie has since shown.
        entry.savedVisibility.clear();
        entry.keptHidden.clear();
    }
    // After a device pass alone the records may still hold their initial zeros, and writing those
    // back would move the clips to (0, 0).
    if (!m_scalesChanged)
        return;
    for (auto& [key, entry] : m_movies)
        for (Movie::SecondScreenClip& record : entry.secondScreenClips) {
            if (!record.clip.isValid())
                continue;
            record.clip.setPosition(record.x, record.y);
            record.clip.setMember(kXScale, record.xScale);
            record.clip.setMember(kYScale, record.yScale);
        }
    m_scalesChanged = false;
}
