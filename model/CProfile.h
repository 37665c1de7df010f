// The user's pricing profile: the two percentages the costing sheet applies to every list,
// kept in a 16-byte file of its own in the documents folder.
#pragma once

#include "afx/CFileIdentity.h"
#include "afx/CObject.h"
#include "afx/CString.h"

class CProfile : public CObject {
public:
    CProfile() = default;
    ~CProfile() override = default;

    void Serialize(CArchive& ar) override;
    // Fills the record from the profile file; a missing, unreadable or short file changes nothing,
    // silently, and gives FALSE.
    BOOL Load();
    // Writes the profile file; tells the user when it cannot be written, and then leaves the file as it was.
    // A file that another program has made or changed since this record last read or wrote it is
    // replaced only when the user agrees.
    void Save();

    static CString GetProfilePath();

    double m_dSalesTax = 0.0;
    double m_dProfitMargin = 0.0;

private:
    // The profile file as Load or Save last saw it, once either has run.
    CFileIdentity m_fileSeen;
    bool m_bFileSeen = false;
};
