/*
 * The base Serialize reads and writes nothing; derived classes override it.
 */
#include "afx/CObject.h"

void CObject::Serialize(CArchive&) {}
