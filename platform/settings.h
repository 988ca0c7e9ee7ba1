// The user's settings: what the window and the speaker do beyond the PC they imitate. Each
// one starts at that PC's behaviour (full volume, sound on, a window, the 4:3 monitor shape,
// the picture filling the window) until the user chooses otherwise.
#pragma once

namespace kifuban {

// The shape the 640 x 350 picture is shown in: the 4:3 monitor it was drawn for, whose
// pixels are taller than wide, or square pixels (640:350).
enum class PictureAspect { FourByThree, Square };

// How the picture fills the window: as large as fits (pixels blended at their edges), or
// the largest whole multiple of the picture that fits (every pixel a sharp block).
enum class PictureScale { Fit, Integer };

inline constexpr int MaxVolume = 100;
// One step of the volume keys.
inline constexpr int VolumeStep = 10;

struct Settings {
    int volume = MaxVolume;  // percent of the tone player's full level, 0 to MaxVolume
    bool muted = false;
    bool fullscreen = false;  // at start
    PictureAspect aspect = PictureAspect::FourByThree;
    PictureScale scale = PictureScale::Fit;

    bool operator==(const Settings&) const = default;
};

}  // namespace kifuban
