// Root of the framework's classes: a virtual destructor, a virtual Serialize and a run-time class record.
#pragma once

#include "afx/CRuntimeClass.h"

class CArchive;

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject() = default;

    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

    virtual void Serialize(CArchive& ar);
};
