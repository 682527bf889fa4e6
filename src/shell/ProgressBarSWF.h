#pragma once

#include <cstdint>
#include <string>

#include "shell/ProgressBar.h"
#include "vantle/render/CharacterHandle.h"

// A progress bar drawn by a movie: the bar clip's script variable
// "TimeBarValue" receives the percentage (100 minus it when reversed), and an
// optional text clip shows the text. Flags: kBar the bar clip, kText the text
// clip.
class ProgressBarSWF : public ProgressBar
{
public:
    // Clips of the movie movieIndex; textClip may be null or name no clip.
    ProgressBarSWF(std::int32_t movieIndex, const char* barClip, const char* textClip);
    ~ProgressBarSWF() override;

    // kBar: shows the bar clip and plays "show" ("Show_Ipad" at the large
    // tablet resolution); kText: shows the text clip.
    void Show(std::uint32_t flags) override;
    // kBar: plays "hide" ("Hide_Ipad"); kText: hides the text clip.
    void Hide(std::uint32_t flags) override;
    // kBar: the bar clip's visibility, and with kText also that of a valid
    // text clip; kText alone: the text clip's; true otherwise.
    bool IsVisible(std::uint32_t flags) const override;
    // Also into the text clip when it is valid.
    void SetText(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    // The text clip's text when it is valid, else the bar's own.
    const char* GetText() const override;
    // Only when "TimeBarValue" holds a number.
    void UpdateDisplay(float percent) override;

    std::int32_t GetMovieIndex() const { return m_movieIndex; }

private:
    // The clip at a path of the bar's movie, found again at every use: the
    // movie may have been unloaded or its timeline may have made the clip
    // anew. Empty for an empty path.
    vantle::CharacterHandle Clip(const std::string& path) const;

    std::int32_t m_movieIndex;
    std::string m_barPath;
    std::string m_textPath;
};
