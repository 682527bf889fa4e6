/*
 * Configure stores the sample rate even on refusal, and accepts only two channels in format 0.
 */
#include "tymp_custom_dsp.h"

namespace tymp {
CustomDSP::~CustomDSP() = default;

bool CustomDSP::Configure(float sampleRate, int channels, int format)
{
    m_sampleRate = sampleRate;
    return channels == 2 && format == 0;
}

void CustomDSP::OnDetach() {}

bool CustomDSP::KeepAlive(bool)
{
    return true;
}
}
