/*
 * Loads the single-player boost records on construction, from the resource or a reader, and looks
 * them up by position.
 */
#include "progression/BoostSP.h"

BoostSP::BoostSP() { m_records.Load(kResource, "single-player boost table"); }

BoostSP::BoostSP(RecordReader& in) { m_records.Read(in); }

const Structs::SPBoost* BoostSP::GetBoost(std::int32_t boostIndex) const
{
    return m_records.Checked(boostIndex, AKLP_GENERAL, 0,
                             "Error in : BoostSP::GetBoost(int boostIndex = %d). Invalid boost");
}
