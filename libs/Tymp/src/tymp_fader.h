#pragma once

namespace tymp {
// A linear ramp from start to target over duration seconds, advanced once per
// emitter update. Done is set one update after the ramp reached its end.
struct Fader {
    float start = 0.0f;
    float target = 1.0f;
    float elapsed = 0.0f;
    float duration = 0.0f;
    bool done = true;

    float Value() const
    {
        if (!(elapsed < duration))
            return target;
        if (duration > 0.0f)
            return start + (target - start) * elapsed / duration;
        return start;
    }
    float Remaining() const { return duration - elapsed; }
    // Restarts from the given value toward target over duration.
    void Restart(float from, float to, float seconds)
    {
        start = from;
        target = to;
        elapsed = 0.0f;
        duration = seconds;
        done = false;
    }
    void Advance(float dt)
    {
        if (elapsed < duration)
            elapsed += dt;
        else
            done = true;
    }
};
}
