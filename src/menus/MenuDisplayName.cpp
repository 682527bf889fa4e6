/*
 * Floats characters' names and health bars over the game in the HUD movie. Refresh sets up a
 * level: a record for each named character other than the player, and a pool of widgets tied to
 * the movie's name clips. Update drops departed characters, lets Select mark at intervals which
 * names are wanted, and has Display lend widgets, move them and take them back. Record and widget
 * point at each other, and records move within their vector, so a removal has to mend both sides.
 * Single player names what the reticle is on; a match names several characters at their own
 * places.
 */
#include "menus/MenuDisplayName.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "characters/Character.h"
#include "hud/Hud.h"
#include "level/CustomSceneManager.h"
#include "menus/InGameMessage.h"
#include "menus/MenuManager.h"
#include "multiplayer/WorldSynchronizer.h"
#include "records/WorldDescriptor.h"
#include "resources/AKLogger.h"
#include "shell/Gameplay.h"
#include "shell/GameplayFields.h"
#include "resources/StringTable.h"
#include "vantle/core/array.h"
#include "vantle/render/RenderFX.h"
#include "vantle/script/ASValue.h"
#include "physics/RayCast.h"
#include "world/World.h"

namespace {

using zanith::core::vector3df;

// The names' colours in a match without a colour of the character's own.
constexpr std::int32_t kEnemyColourText = 132272;
constexpr std::int32_t kFriendColourText = 132271;
// Squared distances (game units): every character this near is a candidate
// in a match; one this near never becomes the best.
constexpr float kNearNameSq = 1000000.0f;
// Distances are compared squared to save the root: 6400 stands for 80 units, and the million above
// for 1000.
constexpr float kTooNearBestSq = 6400.0f;
// A quarter of pi, or 45 degrees to either side.
constexpr float kViewHalfAngle = 0.7853982f;
// Where a name floats: above a humanoid's eyes, above anything else's
// position; beside the reticle in single player.
constexpr float kOverEyes = 30.0f;
constexpr float kOverPosition = 100.0f;
constexpr float kNameShiftX = 20.0f;
constexpr float kSinglePlayerRaise = 20.0f;
// The health bar's mask slides across this many units of the clip.
constexpr float kHealthBarUnits = 2000.0f;
constexpr float kFullFlash = 255.0f;

// The format must contain exactly one integer conversion. "allyName%0i" with 3 gives "allyName3",
// since the zero flag pads nothing without a width. The buffer cuts a name after 63 characters.
std::string WithIndex(const char* format, std::int32_t i)
{
    char name[64];
    std::snprintf(name, sizeof(name), format, static_cast<int>(i));
    return name;
}

// Red is in the lowest byte and the top byte is ignored, so 0x000000FF becomes "#ff0000". The
// seven characters and the terminator fill the buffer exactly.
std::string ColourText(std::uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", static_cast<unsigned>(colour & 0xFFu),
                  static_cast<unsigned>((colour >> 8) & 0xFFu), static_cast<unsigned>((colour >> 16) & 0xFFu));
    return text;
}

void SetHtml(vantle::CharacterHandle field, const std::string& text)
{
    if (field.isValid())
        field.setHtmlText(vantle::String(text.c_str()));
}

World* MenuDisplayNameCurrentWorld() { return Gameplay::s_instance ? Gameplay::s_instance->m_world : nullptr; }

// Tells whether the reticle lies inside the character's rectangle on the screen, edges included. A
// character without such a rectangle is never under the reticle.
bool ReticleOn(Hud& hud, Character& character)
{
    zanith::core::rect<std::int32_t> rect;
    if (!character.GetScreenRect(rect))
        return false;
    const Hud::Vector2 reticle = hud.GetReticleScreenPosition();
    return reticle.X >= static_cast<float>(rect.UpperLeftCorner.X) &&
           reticle.X <= static_cast<float>(rect.LowerRightCorner.X) &&
           reticle.Y >= static_cast<float>(rect.UpperLeftCorner.Y) &&
           reticle.Y <= static_cast<float>(rect.LowerRightCorner.Y);
}

} // namespace

MenuDisplayName::MenuDisplayName(Hud* hud) : MenuBase("ALLIESNAME"), m_hud(hud) {}

MenuDisplayName::~MenuDisplayName() = default;

// The movie is fetched by its index on each call instead of being remembered, so a movie that has
// been replaced under the same index is picked up.
vantle::RenderFX* MenuDisplayName::HudMovie() const
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus && m_hud ? menus->GetMovie(m_hud->m_hudMovieIndex) : nullptr;
    return movie ? movie->Player() : nullptr;
}

namespace {

// The character at a dotted path of instance names below parent, each name
// a direct child of the one before; empty when one is missing (a lookup by
// name alone could find another clip's child of that name).
vantle::CharacterHandle MenuDisplayNameBelow(const vantle::CharacterHandle& parent, const std::string& path)
{
    // For "shadow.text_name_shadow" the first round moves to the child "shadow" and the second to
    // its child "text_name_shadow".
    vantle::CharacterHandle at = parent;
    vantle::array<vantle::CharacterHandle> children;
    std::size_t begin = 0;
    while (at.isValid() && begin <= path.size()) {
        // After the last name no dot is found, so end becomes the path's length, begin moves one
        // past it and the loop ends.
        const std::size_t end = std::min(path.find('.', begin), path.size());
        const std::string name = path.substr(begin, end - begin);
        vantle::CharacterHandle next;
        at.getChildren(children);
        for (const vantle::CharacterHandle& child : children)
            if (name == child.getName().c_str()) {
                // The first child with the name wins when several share it.
                next = child;
                break;
            }
        // If no child matched, next is still empty, which ends the walk and makes the whole result
        // empty.
        at = next;
        begin = end + 1;
    }
    return at;
}

} // namespace

vantle::CharacterHandle MenuDisplayName::FindInMovie(const std::string& path) const
{
    vantle::RenderFX* movie = HudMovie();
    return movie ? MenuDisplayNameBelow(movie->getRootMovieHandle(), path) : vantle::CharacterHandle();
}

// Starts at this state's own clip, where FindInMovie starts at the root of the HUD movie.
vantle::CharacterHandle MenuDisplayName::FindBelowClip(const std::string& path) const
{
    return MenuDisplayNameBelow(clip, path);
}

// Decides how names are chosen, coloured and placed, while MultiplayerLayout decides which set of
// clips is used.
bool MenuDisplayName::InMatch() const { return Gameplay::IsMultiplayerGame(MenuDisplayNameCurrentWorld()); }

bool MenuDisplayName::MultiplayerLayout() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay == nullptr)
        return false;
    // A level descriptor settles the question alone. The synchronizer and the world's flag are
    // asked only when there is none.
    if (gameplay->m_levelDescriptor != nullptr)
        return gameplay->m_levelDescriptor->GetWord(GameplayFields::kMultiplayer) == 1;
    return gameplay->m_synchronizer != nullptr || (gameplay->m_world != nullptr && gameplay->m_world->m_isMultiplayer);
}

// Rebuilds the records and ties the widgets to the movie's clips again for the given world. A null
// world is allowed and leaves no records.
void MenuDisplayName::Refresh(World* world)
{
    MenuManager* menus = MenuManager::GetInstance();
    MenuManager::Movie* movie = menus && m_hud ? menus->GetMovie(m_hud->m_hudMovieIndex) : nullptr;
    owner = movie ? movie->menuMovie : nullptr;
    const bool multiplayerLayout = MultiplayerLayout();

    const Gameplay* gameplay = Gameplay::s_instance;
    // The pool is sized once, when a level descriptor is first there, and keeps that size on later
    // calls. Records hold plain pointers into this vector, so it must not be resized while any
    // widget is lent.
    if (m_widgets.empty() && gameplay != nullptr && gameplay->m_levelDescriptor != nullptr) {
        const bool marked = gameplay->m_levelDescriptor->GetWord(GameplayFields::kMultiplayer) != 0;
        m_widgetCount = marked ? kMultiplayerWidgets : kSinglePlayerWidgets;
        m_widgets.assign(static_cast<std::size_t>(m_widgetCount), NameWidget());
    }

    m_selectTimer = 0;
    m_allies.clear();
    m_world = world;
    std::int32_t count = 0;
    GameObject** characters = world ? world->GetCharacters(&count) : nullptr;
    for (std::int32_t i = 0; i < count; ++i) {
        // Objects that are not characters drop out through the cast. The player has no record
        // because no name floats over the player's own view.
        auto* character = dynamic_cast<Character*>(characters[i]);
        if (character == nullptr || character->IsPlayer())
            continue;
        const char* name = character->GetName();
        // A character without a name gets no record and therefore neither a name nor a health bar
        // here.
        if (name != nullptr && *name != '\0')
            m_allies.push_back({character, nullptr, false, false});
    }

    // The other kind of level's name clips stay hidden.
    const char* other = multiplayerLayout ? "allyName%0i" : "allyNameMulti%0i";
    // The clips are numbered from 1 and the search ends at the first gap: with clips 1, 2 and 4
    // present, clip 4 is not reached.
    for (std::int32_t i = 1;; ++i) {
        vantle::CharacterHandle found = FindInMovie(WithIndex(other, i));
        if (!found.isValid())
            break;
        found.setVisible(false);
    }
    const char* own = multiplayerLayout ? "allyNameMulti%0i" : "allyName%0i";
    for (std::int32_t i = 1;; ++i) {
        vantle::CharacterHandle found = FindInMovie(WithIndex(own, i));
        if (!found.isValid())
            break;
        // Clips beyond the pool's size get no widget and are only hidden.
        if (i <= m_widgetCount) {
            NameWidget& widget = m_widgets[static_cast<std::size_t>(i - 1)];
            widget.m_clip = found;
            widget.m_healthBar = MenuDisplayNameBelow(found, "HealthBar");
            // Looked up below the health bar, so it is empty whenever the bar is.
            widget.m_healthMask = MenuDisplayNameBelow(widget.m_healthBar, "mask");
            widget.m_inUse = false;
            widget.m_owner = nullptr;
        }
        found.setVisible(false);
    }
    // Widgets beyond the clips found keep empty handles; none stays lent to
    // a record that is gone.
    for (NameWidget& widget : m_widgets) {
        // The owner pointers refer to records that were cleared above, so they have to go before
        // Display compares them with the new records.
        widget.m_inUse = false;
        widget.m_owner = nullptr;
    }

    m_clickableLabel = FindBelowClip("weaponName");
    if (m_clickableLabel.isValid())
        m_clickableLabel.setVisible(false);
    for (std::int32_t i = 0; i < kLockOnMarkers; ++i) {
        // Lock-on markers share the array with the objective markers and come after them:
        // "lockOnTarget0" goes to slot kObjectiveMarkers.
        vantle::CharacterHandle& marker = m_markers[kObjectiveMarkers + i].m_clip;
        marker = FindBelowClip(WithIndex("lockOnTarget%d", i));
        if (marker.isValid())
            marker.setVisible(false);
    }
}

// Has the shown names written anew, for example after a colour or rank has changed. The widgets
// stay lent; with the owner cleared, the next Display finds a mismatch and runs SetupName.
void MenuDisplayName::ResetNames()
{
    for (AllyName& ally : m_allies)
        if (ally.m_widget != nullptr) {
            ally.m_shown = false;
            ally.m_widget->m_owner = nullptr;
        }
}

// The pointer returned stays good only until the record vector changes.
MenuDisplayName::AllyName* MenuDisplayName::FindAlly(const Character* character)
{
    for (AllyName& ally : m_allies)
        if (ally.m_character == character)
            return &ally;
    return nullptr;
}

void MenuDisplayName::UpdateHealthBar(Character* character)
{
    AllyName* ally = character ? FindAlly(character) : nullptr;
    if (ally == nullptr || ally->m_widget == nullptr || !ally->m_widget->m_healthBar.isValid())
        return;
    // The comparison below is negated so that a maximum that is not a number is turned away along
    // with zero and negative ones.
    const float maximum = character->GetMaxHealth(false);
    // No maximum gives no share to show.
    if (!(maximum > 0.0f))
        return;
    // The mask's position is the share of health: 50 out of 200 moves it to 500 units.
    ally->m_widget->m_healthMask.setX(character->health / maximum * kHealthBarUnits);
}

// Writes the name, its shadow and, in a match, the rank icon into the lent widget. Display calls
// it only when the widget's texts do not already belong to this record.
void MenuDisplayName::SetupName(AllyName& ally)
{
    NameWidget* widget = ally.m_widget;
    Character* character = ally.m_character;
    if (widget == nullptr || character == nullptr)
        return;
    vantle::CharacterHandle text = MenuDisplayNameBelow(widget->m_clip, "text_name");
    if (!text.isValid())
        return;
    const char* name = character->GetName();
    // Escaped once here, so that characters of the name that mean something in markup appear as
    // text inside the font tag built below.
    const std::string escaped = InGameMessage::EscapeMarkup(name != nullptr ? name : "");
    if (InMatch()) {
        std::string colour;
        // A colour of the character's own comes first. Without one, the colour's text comes from
        // the string table, by whether the character is a living enemy.
        if (character->hasNameColour) {
            colour = ColourText(character->nameColour);
        } else if (StringTable* strings = StringTable::GetInstance()) {
            const char* known =
                strings->GetString(character->IsLivingEnemyCharacter() ? kEnemyColourText : kFriendColourText);
            colour = known ? known : "";
        }
        SetHtml(text, "<font color='" + colour + "'>" + escaped + "</font>");
        WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
        const std::int32_t rank = sync ? sync->GetPlayerRank(character) : -1;
        if (rank < 0)
            return;
        vantle::ASValue icon;
        // Rank 0 reaches the script as 1, just like rank 1; rank 7 goes as 7.
        icon.setNumber(rank == 0 ? 1.0 : static_cast<double>(rank));
        widget->m_clip.invokeMethod(vantle::String("setHUDPlayerIcon"), &icon, 1);
    } else if (character->hasNameColour) {
        SetHtml(text, "<font color='" + ColourText(character->nameColour) + "'>" + escaped + "</font>");
    } else {
        SetHtml(text, escaped);
    }
    SetHtml(MenuDisplayNameBelow(widget->m_clip, "shadow.text_name_shadow"), escaped);
}

// Lends the first free widget, or returns null when all are lent. The owner is left for the caller
// to set, as it still tells whose texts the widget carries.
MenuDisplayName::NameWidget* MenuDisplayName::AllocWidget()
{
    for (NameWidget& widget : m_widgets)
        if (!widget.m_inUse) {
            widget.m_inUse = true;
            return &widget;
        }
    return nullptr;
}

void MenuDisplayName::FreeWidget(NameWidget* widget)
{
    // The owner is kept on purpose of the comparison in Display: a record that gets the same
    // widget back finds its texts still there and needs no new set-up.
    if (widget != nullptr)
        widget->m_inUse = false;
}

// Brings the records in line with the characters now in the world. Nothing may look into a
// record's character before this has run.
void MenuDisplayName::DropDepartedCharacters()
{
    World* world = MenuDisplayNameCurrentWorld();
    // In a new world the old records are dropped whole, and named characters of that world get
    // theirs only from the next Refresh.
    if (world != m_world) {
        // Another level: the records belong to a world that is gone.
        for (NameWidget& widget : m_widgets) {
            if (widget.m_clip.isValid())
                widget.m_clip.setVisible(false);
            widget.m_inUse = false;
            widget.m_owner = nullptr;
        }
        m_allies.clear();
        m_world = world;
        return;
    }
    if (world == nullptr)
        return;
    std::int32_t count = 0;
    GameObject** characters = world->GetCharacters(&count);
    // The loop header does not advance i, because an erase moves the next record into the same
    // place.
    for (std::size_t i = 0; i < m_allies.size();) {
        AllyName& ally = m_allies[i];
        bool present = false;
        // Only addresses are compared. The record's character may no longer exist, so it must not
        // be read here.
        for (std::int32_t j = 0; j < count && !present; ++j)
            present = characters[j] == ally.m_character;
        if (present) {
            ++i;
            continue;
        }
        if (ally.m_widget != nullptr) {
            ally.m_widget->m_clip.setVisible(false);
            ally.m_widget->m_owner = nullptr;
            FreeWidget(ally.m_widget);
        }
        // The widgets point at records by address: the ones after this one
        // move down by one.
        for (NameWidget& widget : m_widgets) {
            if (widget.m_owner == nullptr)
                continue;
            const std::size_t owner = static_cast<std::size_t>(widget.m_owner - m_allies.data());
            // When record 2 is erased, an owner at record 4 moves to 3, an owner at 1 stays, and
            // an owner at 2 is cleared. The index in the line above is taken while the records are
            // still in their old places.
            widget.m_owner = owner == i ? nullptr : owner > i ? widget.m_owner - 1 : widget.m_owner;
        }
        m_allies.erase(m_allies.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// The order matters: departed characters go first because the later steps read every record's
// character, and Select runs before Display so that a fresh choice shows in the same call.
void MenuDisplayName::Update(std::int32_t milliseconds)
{
    DropDepartedCharacters();
    const bool multiplayer = InMatch();
    Character* player = m_hud ? dynamic_cast<Character*>(m_hud->GetPlayer()) : nullptr;
    const bool alive = player != nullptr && player->health > 0.0f;

    bool allowed = false;
    // Names are off without a HUD or player, at the peak of the flash and in cutscenes. Aiming
    // down sights turns them off in single player only.
    if (m_hud != nullptr && player != nullptr && m_hud->m_flashAlpha != kFullFlash && !Hud::IsPlayerInCutscene())
        allowed = !player->IsAimingDownSights() || multiplayer;

    if (m_clickableLabel.isValid())
        m_clickableLabel.setVisible(allowed && m_hud->IsClickableButtonShown() && alive);

    MarkerArea area = GetMarkerArea();
    area.marginX = area.marginY = 0;
    // Selection casts rays, so it waits for its period: with a period of 100 and steps of 40 ms it
    // runs at every third update. While names are not allowed it runs each time, which takes them
    // down at once.
    if (m_selectTimer >= m_selectPeriod || !allowed)
        Select(allowed, multiplayer, player);
    // Runs on every update, between selections too, so that names keep following their characters.
    Display(multiplayer, alive, area);
    DropDepartedTargets();
    UpdateTargets();
    UpdateLockOnTargets();
    m_selectTimer += milliseconds;
}

// Marks the wanted names and sets the HUD's reticle-on-friend flag. In single player at most one
// name is wanted, the nearest fitting one; in a match every candidate in clear sight is wanted as
// well.
void MenuDisplayName::Select(bool allowed, bool multiplayer, Character* player)
{
    const vector3df eye = player ? player->GetEyePosition() : vector3df();
    AllyName* best = nullptr;
    float bestSq = 0.0f;
    const bool lockOnWeapon = player != nullptr && Hud::IsLockOnLauncher(player->GetCurrentWeapon());
    for (AllyName& ally : m_allies) {
        // Cleared first, so a character that any test below skips loses its name at the next
        // Display.
        ally.m_wanted = false;
        Character* character = ally.m_character;
        // From here on allowed is known to be true, which also means that m_hud is not null and
        // may be dereferenced below.
        if (!allowed || player == nullptr || character->IsInactive() || !(character->health > 0.0f))
            continue;
        const vector3df p = character->headBone ? character->GetEyePosition() : character->GetPosition();
        const vector3df d = p - eye;
        const float distSq = d.getLengthSQ();
        // Team -1 means no team, so two characters that both have -1 are not team mates.
        const bool sameTeam = character->GetTeam() == player->GetTeam() && character->GetTeam() != -1;
        bool candidate = false;
        // In a match one reason is enough: same team, within 1000 units, a remote player, a
        // lock-on launcher in hand, or the reticle on the character. The reticle test comes last
        // because it has to work out a screen rectangle.
        if (!multiplayer)
            candidate = ReticleOn(*m_hud, *character);
        else
            candidate = sameTeam || distSq <= kNearNameSq || (character->m_flags & GameObject::kFlagRemotePlayer) != 0 ||
                        lockOnWeapon || ReticleOn(*m_hud, *character);
        if (!candidate || !player->IsInFieldOfView(character, kViewHalfAngle))
            continue;
        RayCastCache ray;
        bool mayBeBest = false;
        // Clear sight is enough for a name in a match. In single player it only makes the
        // character eligible as the best.
        if (player->HasLineOfSight(character, d, eye, &ray)) {
            if (multiplayer)
                ally.m_wanted = true;
            mayBeBest = true;
        } else if (ray.last.kind == RayCastResult::kKindObject && ray.last.object != nullptr) {
            // An ally of the same group in the way does not hide the name
            // from the reticle.
            auto* between = static_cast<GameObject*>(ray.last.object);
            mayBeBest = between->IsCharacterOrVehicle() && between->IsLivingAllyCharacter() &&
                        character->IsLivingAllyCharacter() && between->m_group == character->m_group;
        }
        // The nearest character wins. In a match one within 80 units cannot become the best, yet
        // it keeps the name that clear sight gave it above.
        if (mayBeBest && (best == nullptr || distSq < bestSq) && (!multiplayer || distSq > kTooNearBestSq)) {
            // The address stays good because no record is added or removed during this loop.
            best = &ally;
            bestSq = distSq;
        }
    }
    m_selectTimer = 0;
    if (m_hud == nullptr)
        return;
    if (best != nullptr) {
        // In a match this adds a name that clear sight did not: one seen past a living ally of the
        // same group.
        best->m_wanted = true;
        // In single player the best has already passed the reticle test as a candidate, so only a
        // match has to repeat it.
        m_hud->m_reticleOnFriend =
            best->m_character->IsLivingAllyCharacter() && (!multiplayer || ReticleOn(*m_hud, *best->m_character));
    } else {
        m_hud->m_reticleOnFriend = false;
    }
}

// Carries out the selection: lends a widget to each newly wanted name, takes back those of
// unwanted ones, and moves the rest to their places.
void MenuDisplayName::Display(bool multiplayer, bool alive, const MarkerArea& area)
{
    World* world = MenuDisplayNameCurrentWorld();
    CustomSceneManager* scene = world ? world->m_sceneManager : nullptr;
    for (AllyName& ally : m_allies) {
        if (ally.m_wanted && !ally.m_shown) {
            // A record can come here with a widget still in hand, after ResetNames, and then keeps
            // it.
            if (ally.m_widget == nullptr)
                ally.m_widget = AllocWidget();
            if (ally.m_widget == nullptr) {
                // Every widget is lent: the name waits for one.
                ally.m_wanted = false;
            } else {
                // Set up only if the widget last served another record or was reset. A name that
                // comes back to its former widget skips the work.
                if (ally.m_widget->m_owner != &ally) {
                    SetupName(ally);
                    ally.m_widget->m_owner = &ally;
                }
                if (ally.m_widget->m_clip.isValid())
                    ally.m_widget->m_clip.setVisible(alive);
                UpdateHealthBar(ally.m_character);
                ally.m_shown = true;
            }
        }
        // Also reached by a name that found no free widget just above; it stays unwanted until the
        // next selection picks it again.
        if (!ally.m_wanted) {
            ally.m_shown = false;
            if (ally.m_widget != nullptr) {
                if (ally.m_widget->m_clip.isValid())
                    ally.m_widget->m_clip.setVisible(false);
                FreeWidget(ally.m_widget);
                ally.m_widget = nullptr;
            }
            continue;
        }
        if (ally.m_widget->m_owner != &ally) {
            // The widget's texts were made for another record or reset.
            SetupName(ally);
            ally.m_widget->m_owner = &ally;
        }

        Character* character = ally.m_character;
        const vector3df anchor = character->IsHumanoid()
                                     ? character->GetEyePosition() + vector3df(0.0f, kOverEyes, 0.0f)
                                     : character->GetPosition() + vector3df(0.0f, kOverPosition, 0.0f);
        // The pair -1, -1 stands for "no place on the screen" and is also used when there is no
        // scene or the projection fails.
        float s[2] = {-1.0f, -1.0f};
        if (scene == nullptr || !scene->ProjectToScreen(anchor, s, true)) {
            s[0] = -1.0f;
            s[1] = -1.0f;
        }
        if (s[0] == -1.0f && s[1] == -1.0f) {
            // Behind the camera: the widget goes back at once.
            ally.m_wanted = ally.m_shown = false;
            if (ally.m_widget->m_clip.isValid())
                ally.m_widget->m_clip.setVisible(false);
            // With wanted cleared too, the name does not return the moment the character comes
            // into view but at the next selection that picks it.
            FreeWidget(ally.m_widget);
            ally.m_widget = nullptr;
            continue;
        }
        // In single player the name stands at the middle of the area, where the reticle's target
        // is, and not over the character. An area 960 wide gives x = 480 before the conversion.
        float x = multiplayer ? s[0] : static_cast<float>(area.width) * 0.5f;
        float y = multiplayer ? s[1] : static_cast<float>(area.height) * 0.5f;
        // Converts both values in place. The raise and the shift come afterwards and are therefore
        // in the movie's units, not in screen pixels.
        ScreenToMovie(x, y);
        if (!multiplayer)
            y -= kSinglePlayerRaise;
        x += kNameShiftX;
        if (ally.m_widget->m_clip.isValid())
            ally.m_widget->m_clip.setPosition(x, y);
    }
}

void MenuDisplayName::Pause()
{
    MenuBase::Pause();
    // Hides the state as a whole; records and lent widgets stay as they are, so Resume can bring
    // the same names back.
    SetVisible(false);
}

void MenuDisplayName::Resume()
{
    MenuBase::Resume();
    SetVisible(true);
}

// Keeps the clickable label's text aside and fills the label with glyphs, or gives the text back.
// The label comes before the base class's fields in both directions, because the store is read in
// the order in which it was written.
void MenuDisplayName::SwapGlyphTexts(TextStore& store, bool save)
{
    if (m_clickableLabel.isValid()) {
        vantle::CharacterHandle label = MenuDisplayNameBelow(m_clickableLabel, "lbl");
        if (save) {
            // The label's text goes into the store as the base's fields do,
            // then the label shows every character it may have to show.
            const bool html = label.isValid() && label.getHtmlText().length() != 0;
            const std::string text = !label.isValid() ? std::string()
                                     : html           ? std::string(label.getHtmlText().c_str())
                                                      : std::string(label.getText().c_str());
            // A full store takes nothing more. Each refused field is counted, but only the first
            // one is logged.
            if (store.flagIndex >= static_cast<std::int32_t>(TextStore::kFieldCount)) {
                if (store.overflow++ == 0)
                    AKLogger::Log(AKLP_MENU, 2, "MenuBase::SwapGlyphTexts: the text store is full at %s\n", GetName());
            } else {
                const std::size_t at = static_cast<std::size_t>(store.flagIndex++);
                store.fields = store.flagIndex;
                // The text needs room for its terminator as well. One that does not fit still
                // takes a slot, marked as skipped, so that the restore stays in step with the
                // fields.
                if (store.position + text.size() + 1 > TextStore::kTextBytes) {
                    store.kinds[at] = TextStore::KIND_SKIPPED;
                } else {
                    std::memcpy(store.text + store.position, text.c_str(), text.size() + 1);
                    store.position += text.size() + 1;
                    store.used = store.position;
                    store.kinds[at] = html ? TextStore::KIND_HTML : TextStore::KIND_PLAIN;
                }
                std::string glyphs;
                // Keys the language lacks are skipped without a word.
                StringTable* strings = StringTable::GetInstance();
                // Pack -1, for a missing table or pack, keeps the loop below from running and
                // leaves the glyph text empty.
                const std::int32_t pack = strings ? strings->FindPack("str_Menu") : -1;
                for (std::int32_t i = 1; i <= kClickableGlyphKeys && pack >= 0; ++i) {
                    const char* piece = strings->FindStringByName(pack, WithIndex("Clickable_%0i", i).c_str());
                    if (piece != nullptr)
                        glyphs += piece;
                    // Stops collecting once the limit is reached. The last piece may go past it,
                    // which the cut below takes off at a character boundary.
                    if (glyphs.size() >= kClickableGlyphBytes)
                        break;
                }
                StringTable::CutAtCharacter(glyphs, kClickableGlyphBytes);
                // A label whose text could not be stored keeps it, since nothing could bring it
                // back later.
                if (store.kinds[at] != TextStore::KIND_SKIPPED)
                    SetHtml(label, glyphs);
            }
        } else if (store.flagIndex < store.fields) {
            // The slot is used up before its kind is looked at, so a skipped one does not shift
            // the fields that follow.
            const std::uint8_t kind = store.kinds[store.flagIndex++];
            if (kind != TextStore::KIND_SKIPPED) {
                const std::size_t left = store.used > store.position ? store.used - store.position : 0;
                const std::size_t length = ::strnlen(store.text + store.position, left);
                // A length below the bytes left means that the terminator lies within the stored
                // part. Only then is the text used and the position moved past it, to where the
                // next field's text begins.
                if (length < left) {
                    const std::string text(store.text + store.position, length);
                    store.position += length + 1;
                    SetHtml(label, text);
                }
            }
        }
    }
    // Comes last because the base class goes on from the slot and text position that the label has
    // left.
    MenuBase::SwapGlyphTexts(store, save);
}
