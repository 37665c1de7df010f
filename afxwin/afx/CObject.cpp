/*
 * Supplies the root class record, whose null base ends the IsDerivedFrom walk, and an empty
 * Serialize.
 */
#include "afx/CObject.h"

const CRuntimeClass* CObject::GetThisClass() {
    static const CRuntimeClass record = {"CObject", nullptr, nullptr};
    return &record;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return GetThisClass(); }

void CObject::Serialize(CArchive&) {}
