#pragma once

#include <array>

#include "zanith/core/CMatrix4.h"

// The final-colour correction of every shader, chosen once at start by the
// device model: a preset text (manufacturer, model, version, then thirteen
// numbers p0 to p12) or "disabled", and the 4 x 4 colour matrix it makes.
// Every device takes the third group's preset (the application clears it at
// start).
extern bool blackberryForceColorCorrection;

class ColorCorrection
{
public:
    // The thirteen numbers of a preset, p0 to p12.
    using Parameters = std::array<float, 13>;

    // The chosen preset text, or "disabled".
    static char colorCorrectionBuffer[1024];

    // Picks the preset by the framework's device name (case-sensitive
    // substring tests in table order), stores it in the buffer, prints it to
    // the console and answers whether a preset is in use.
    static bool SelectPreset();
    // The matrix of the buffer's preset; the identity while it is disabled or
    // when the text does not hold sixteen fields.
    static zanith::core::CMatrix4 ComputeMatrix();
    // Hue rotation about the grey axis by p0 degrees, per-channel scales,
    // per-channel saturations about the luminance, then the per-channel
    // offsets in the translation (elements 12 to 14).
    static zanith::core::CMatrix4 BuildMatrix(const Parameters& p);
};
