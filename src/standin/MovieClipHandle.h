#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Stand-in for the movie player's handle on a character (a clip) until the
// game's host layer is built; named for the game, since the movie player has
// a vantle::CharacterHandle of its own. A handle names a clip by movie index and path
// and finds it again at every use; clips are records that tests register
// (AddClip) and read back. An empty or unresolved handle answers every query
// with its default.
class MovieClipHandle
{
public:
    // A member's value: undefined, a number, or something else.
    struct Value
    {
        enum Kind : std::uint8_t
        {
            UNDEFINED,
            NUMBER,
            OTHER,
        };
        Kind kind = UNDEFINED;
        double number = 0.0;

        bool isNumber() const { return kind == NUMBER; }
        double toNumber() const { return kind == NUMBER ? number : 0.0; }
    };

    // An argument of a script method: undefined, a number, a boolean or a
    // text.
    struct Argument
    {
        enum Kind : std::uint8_t
        {
            UNDEFINED,
            NUMBER,
            BOOLEAN,
            TEXT,
        };
        Argument() = default;
        Argument(double value) : kind(NUMBER), number(value) {}
        Argument(std::int32_t value) : kind(NUMBER), number(value) {}
        Argument(bool value) : kind(BOOLEAN), flag(value) {}
        Argument(const char* value) : kind(TEXT), text(value ? value : "") {}
        Argument(std::string value) : kind(TEXT), text(std::move(value)) {}
        Kind kind = UNDEFINED;
        double number = 0.0;
        bool flag = false;
        std::string text;
    };

    // What a test sets up and reads back.
    struct Clip
    {
        bool visible = false;
        // Frame labels the clip has; gotoAndPlay of another fails.
        std::vector<std::string> labels;
        // Labels played, in order.
        std::vector<std::string> played;
        // The label the clip last stopped at ("" none).
        std::string stoppedAt;
        // Script methods invoked, in order: "name(arg, ...)", texts quoted.
        std::vector<std::string> calls;
        std::map<std::string, Value> members;
        std::string text;
        bool enabled = true;
        float alpha = 1.0f;
    };

    MovieClipHandle() = default;
    MovieClipHandle(std::int32_t movieIndex, const char* path);

    bool isValid() const;
    bool isVisible() const;
    void setVisible(bool visible);
    // For a button, whether it reacts; the alpha multiplier of its colour.
    void setEnabled(bool enabled);
    void setAlpha(float alpha);
    bool gotoAndPlay(const char* label);
    // False, and the clip unchanged, for a label it does not have.
    bool gotoAndStop(const char* label);
    void invokeMethod(const char* name, const std::vector<Argument>& arguments);
    Value getMember(const char* name) const;
    void setMember(const char* name, double number);
    void setText(const char* text);
    // "" when the handle does not resolve.
    const char* getText() const;

    // Test side: registers a clip (replacing one at the same place) and
    // drops every clip.
    static Clip& AddClip(std::int32_t movieIndex, const std::string& path);
    // The clip registered at that place; null when none.
    static Clip* FindClip(std::int32_t movieIndex, const std::string& path);
    static void RemoveClips();

private:
    Clip* Resolve() const;

    std::int32_t m_movieIndex = -1;
    std::string m_path;
};
