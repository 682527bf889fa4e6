#pragma once

#include "vantle/render/MenuFX.h"

#include <cstddef>
#include <cstdint>
#include <string>

class MultiplayerMatchSettings;
class Stream;

// One named menu (a "state") of a menu movie, driven by the movie's menu
// stack: its name is the name of its clip ("menu_ConfirmBox"), and the menu
// manager marks it attached when a loaded movie holds that clip. A state
// that no movie took has no clip to show. The stack's notifications become
// the state's own operations (below), which the in-game states override:
// shown and hidden with its clip's "show" and "hide" labels, brought on top
// (its texts refreshed), paused and resumed, the movie's commands and focus
// events, and the texts of its fields in the current language.
class MenuBase : public vantle::MenuFX::State
{
public:
    // The transition labels of a state's clip.
    static constexpr const char* ShowIphone = "show";
    static constexpr const char* HideIphone = "hide";
    // What the local multiplayer screens keep between their commands.
    static std::int32_t s_subMenuState;
    static std::int32_t s_counter;
    static std::int64_t s_timer;
    // The large-tablet layout: the progress bar's clip then plays
    // "Show_Ipad" and "Hide_Ipad" in place of "show" and "hide".
    static bool s_isIpadRes;

    // The texts a glyph swap keeps aside while the fields show their glyph
    // texts: the texts one after another, each closed by a zero byte, and
    // one kind byte per field (HTML, plain, or skipped for want of room).
    // The caller rewinds it between the saving pass and the restoring pass
    // and runs both over the same states in the same order.
    struct TextStore
    {
        static constexpr std::size_t kTextBytes = 16384;
        static constexpr std::size_t kFieldCount = 512;
        enum Kind : std::uint8_t
        {
            KIND_PLAIN = 0,
            KIND_HTML = 1,
            // The field's text did not fit: nothing was kept and the field
            // kept its text, so the restore leaves it too.
            KIND_SKIPPED = 2,
        };
        char text[kTextBytes] = {};
        std::uint8_t kinds[kFieldCount] = {};
        // Where the next text is written or read, and the next kind byte.
        std::size_t position = 0;
        std::int32_t flagIndex = 0;
        // How far the saving pass wrote: the restore reads no further.
        std::size_t used = 0;
        std::int32_t fields = 0;
        // Fields the saving pass found after the kind bytes ran out.
        std::int32_t overflow = 0;

        void Rewind()
        {
            position = 0;
            flagIndex = 0;
        }
        // The saving pass: one field's text kept with its kind. False when
        // the field keeps its text (no kind byte left, counted in overflow,
        // or no room for the text, marked skipped); owner and field name
        // the state and field in the log line.
        bool Keep(const char* text, Kind kind, const char* owner, const char* field);
        // The restoring pass: the next field's kept text and kind; false
        // when the save kept nothing for it (the field keeps its text).
        bool Take(std::string& text, Kind& kind);
    };

    explicit MenuBase(const char* name);
    ~MenuBase() override;
    MenuBase(const MenuBase&) = delete;
    MenuBase& operator=(const MenuBase&) = delete;

    const char* GetName() const { return m_name.c_str(); }
    bool IsAttached() const { return m_attached; }
    // The movie's stack knows an attached state by its name.
    void SetAttached(bool attached);
    bool IsPaused() const { return m_paused; }

    // While attached, shows or hides the state's clip.
    void SetVisible(bool visible);
    // Whether the clip shows; false when there is no clip.
    bool IsVisible() const;
    // The text member of the character at a path below the clip, when it
    // holds a text; a number member of the clip, when it holds a number.
    void SetChildText(const char* path, const char* text);
    void SetNumberMember(const char* name, std::int32_t value);
    // The character at a path below the clip, never elsewhere in the movie:
    // the path's first name is looked for through the clip's descendants,
    // nearest first, and the rest of the path from there child by child.
    // Empty when the clip holds none.
    vantle::CharacterHandle FindBelow(const char* path) const;

    // ---- What the movie's menu stack calls.
    void onAdded() override { OnInit(); }
    void onShow() override { OnShow(); }
    void onHide() override { OnHide(); }
    void onFocusIn() override { OnConfirm(); }
    void onFocusOut() override { OnDeactivate(); }
    void update(int milliseconds, int flag) override;
    void updateTop(int milliseconds, int flag) override;
    void onInputEvent(vantle::RenderFX::InputEvent& event) override { OnEvent(event); }
    void onFSCommand(const char* command, const char* arguments) override { OnCommand(command, arguments); }
    bool onBeforeEvent(const vantle::RenderFX::InputEvent& event) override { return AllowEvent(event); }

    // ---- The state's own operations.
    virtual void UpdateNetworkRequests() {}
    // Each frame while on top, with the frame time.
    virtual void Update(std::int32_t milliseconds);
    // Once, when the stack has found and hidden the clip.
    virtual void OnInit() {}
    // Pushed or switched in: while attached and not paused, the clip shows
    // and plays from "show". Popped or switched out: while attached and not
    // paused, the clip plays from "hide", and the stack hides it once that
    // stops.
    virtual void OnShow();
    virtual void OnHide();
    // On top (pushed, or the state above it popped): a confirm box names
    // its command, and the texts are laid out again.
    virtual void OnConfirm();
    // Covered, switched out or popped.
    virtual void OnDeactivate() {}
    // The clip's timeline stopped, and let run again.
    virtual void Pause();
    virtual void Resume();
    // A command the movie's button sent while the state is on top: the
    // older movies' command table (the menu stack, the language, options
    // and their screens, campaign starts, the pause menu, the HUD layout
    // editor, links). The first match runs; an unknown or null command does
    // nothing. A command that begins with "MP" goes to OnMultiplayerCommand.
    virtual void OnCommand(const char* command, const char* argument);
    // The local multiplayer screens' commands: hosting, searching and
    // joining a local match, the server list's pages, the match settings
    // and the in-match rows. The first match runs; an unknown command does
    // nothing.
    virtual void OnMultiplayerCommand(const char* command, const char* argument);
    // A roll-over counts only with its button flag; the focus follows a
    // drag over a character and goes with a drag out, while the movie's
    // input is on.
    virtual bool AllowEvent(const vantle::RenderFX::InputEvent& event);
    virtual void OnEvent(vantle::RenderFX::InputEvent& event);

    // ---- Texts: every field below the clip that names its text ("ID")
    // written in the current language; the fields that name a glyph text
    // ("glyph") saved into the store and shown with the glyph text, or given
    // their saved text back; every field laid out again; every field
    // emptied.
    virtual void LocalizeTexts();
    virtual void SwapGlyphTexts(TextStore& store, bool save);
    virtual void RefreshTexts();
    virtual void ClearTexts();
    // A field's HTML text from a glyph text resource, as it is or placed
    // into a format's "%s"; by the resource's base name in the string
    // table's language; by the current level's base name and the field's
    // name. A resource that cannot be read leaves the field.
    void SetGlyphTextFromResource(vantle::CharacterHandle& field, std::int32_t resource, const char* format = nullptr);
    void SetGlyphText(vantle::CharacterHandle& field, const char* baseName, const char* format = nullptr);
    void SetLevelGlyphText(vantle::CharacterHandle& field, const char* fieldName, const char* format = nullptr);
    // A glyph text as read from its resource (up to its first zero byte, at
    // most kGlyphTextBytes, cut on a character boundary), and as a format
    // forms it (its first "%s", "%d" or "%i" takes the text; at most
    // kFormedTextBytes). The resource id names a cut resource in the log.
    static std::string ReadGlyphText(Stream& stream, std::int32_t resource);
    static std::string FormGlyphText(const std::string& text, const char* format);
    // The glyph resources' language codes, by language index ("" outside).
    static const char* GlyphLanguageCode(std::int32_t language);
    // The longest glyph text read, and the longest formed one.
    static constexpr std::size_t kGlyphTextBytes = 4095;
    static constexpr std::size_t kFormedTextBytes = 2047;

    // A character at a path below a clip, never one elsewhere in the movie
    // that the player's wider search would find; empty when either is
    // missing.
    static vantle::CharacterHandle FindBelow(const vantle::CharacterHandle& parent, const char* path);
    // An edit text's HTML text, made ready for the movie (MenuManager::
    // FormatText); nothing for a null text or a field that is no edit text.
    static void SetFieldHtmlText(vantle::CharacterHandle& field, const char* text);

    // ---- The local multiplayer screens: a local match hosted, searched
    // for and joined, the server list's pages and rows, the match settings
    // screen and the player's statistics panels.
    // Every state of the owner's stack popped, the chosen difficulty taken,
    // the match number cleared and the peers told to start (message 8).
    void StartLocalGame();
    // The ten rows of a page of the server list clip at path (from the
    // movie's root): the transport's devices of the page, then empty rows.
    void ShowServerPage(const char* path, std::int32_t page, const char* rowPrefix);
    // One row below the list clip: rowPrefix and the two digits of row + 1
    // name its clip. A name from another device is cut to kServerNameBytes
    // on a character boundary and never becomes markup.
    void SetServerRow(const char* rowPrefix, const vantle::CharacterHandle& list, std::int32_t row, const char* name,
                      const MultiplayerMatchSettings* settings, std::int32_t players, bool valid, bool bluetoothHost);
    // The search screen's "isMoreRoomsAvailable", while it holds a boolean.
    void UpdateMoreRoomsFlag();
    void ShowLocalPlayerStats(std::int32_t xp, std::int32_t kills, std::int32_t deaths, std::int32_t matches);
    void ShowInGamePlayerStats(std::int32_t totalXp, std::int32_t currentXp, std::int32_t kills,
                               std::int32_t deaths);
    static constexpr std::int32_t kServerRows = 10;
    static constexpr std::size_t kServerNameBytes = 15;
    static constexpr std::uint64_t kDiscoveryPeriodMs = 250;
    static constexpr std::int32_t kBroadcastsPerPrune = 20;

    // The current page of the local server list.
    std::int32_t m_listPage = 0;

private:
    // The match settings screen's commands.
    void LoadMultiplayerSettings();
    void SaveMultiplayerSettings();
    void EditMultiplayerSettings();
    // The local network's search, join and connection check.
    void SearchLocalServers();
    void FindLocalServers();
    void JoinLocalServer(const char* argument);
    void CheckLocalConnection();

    // The name is the game's own until a movie takes the state: the movie
    // player's strings live on its heap, which goes with the player, while
    // a state no movie took may outlive it.
    std::string m_name;
    bool m_attached = false;
    bool m_paused = false;
};
