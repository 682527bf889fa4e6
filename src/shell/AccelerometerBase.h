#pragma once

// The game's holder of accelerometer readings: the latest sample, the sample
// of the previous frame and the per-axis range seen since the last update.
// Readings arrive only through OnSample; the frame calls Update once.
class AccelerometerBase
{
public:
    struct Sample
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    AccelerometerBase();
    virtual ~AccelerometerBase();

    virtual void OnSample(float x, float y, float z);
    // The current sample becomes the previous one and the range restarts at it.
    void Update();

    const Sample& GetCurrent() const { return m_current; }
    const Sample& GetPrevious() const { return m_previous; }
    const Sample& GetMinimum() const { return m_minimum; }
    const Sample& GetMaximum() const { return m_maximum; }

protected:
    // Called after every sample; nothing listens on this platform.
    virtual void OnChanged() {}

private:
    Sample m_current;
    Sample m_previous;
    Sample m_minimum;
    Sample m_maximum;
};
