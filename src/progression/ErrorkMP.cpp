/*
 * Fills the error table from its resource or a given reader, then answers bounds-checked lookups
 * that log a bad index.
 */
#include "progression/ErrorkMP.h"

ErrorkMP::ErrorkMP() { m_records.Load(kResource, "multiplayer error table"); }

ErrorkMP::ErrorkMP(RecordReader& in) { m_records.Read(in); }

const Structs::MPError* ErrorkMP::GetError(std::int32_t error) const
{
    return m_records.Checked(error, AKLP_MULTIPLAYER, 3,
                             "Error in : ErrorkMP::GetError(int error = %d). Invalid error ");
}
