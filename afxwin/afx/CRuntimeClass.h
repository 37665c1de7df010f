// Run-time class records: a class name, its base's record, and a factory for dynamic creation.
#pragma once

#include <memory>

class CObject;

// A class is identified by the address of its record; the name takes no part in comparisons.
struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;
    CObject* (*m_pfnCreateObject)();

    // A new object of the class, owned by the caller; nullptr for a class without dynamic creation.
    CObject* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    // The walk starts at the record itself, so a class counts as derived from itself. A null pBase
    // gives false, because the loop ends before comparing null.
    bool IsDerivedFrom(const CRuntimeClass* pBase) const {
        for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
            if (c == pBase) return true;
        return false;
    }
};

#define RUNTIME_CLASS(class_name) (class_name::GetThisClass())

// Leaves public access in force for whatever follows it in the class.
#define DECLARE_DYNAMIC(class_name)                    \
public:                                                \
    static const CRuntimeClass* GetThisClass();        \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

// The record is a local static, built on the first call. Building it calls the base's
// GetThisClass, so the base's record exists first, whatever order source files are initialised in.
#define IMPLEMENT_DYNAMIC_RECORD(class_name, base_class_name, pfnNew)                                 \
    const CRuntimeClass* class_name::GetThisClass() {                                                 \
        static const CRuntimeClass record = {#class_name, RUNTIME_CLASS(base_class_name), pfnNew};    \
        return &record;                                                                               \
    }                                                                                                 \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return GetThisClass(); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) IMPLEMENT_DYNAMIC_RECORD(class_name, base_class_name, nullptr)

// The class needs a default constructor, which the factory calls with new.
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)          \
    CObject* class_name::CreateObject() { return new class_name; } \
    IMPLEMENT_DYNAMIC_RECORD(class_name, base_class_name, &class_name::CreateObject)
