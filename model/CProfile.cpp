#include "model/CProfile.h"

#include <new>

#include "afx/AfxWin.h"
#include "afx/CArchive.h"

CString CProfile::GetProfilePath() {
    return AfxGetDocumentsFolder() + u"/TallivexProfile.dat";
}

void CProfile::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        ar >> m_dSalesTax;
        ar >> m_dProfitMargin;
    } else {
        ar << m_dSalesTax;
        ar << m_dProfitMargin;
    }
}

BOOL CProfile::Load() {
    CFile file;
    m_bFileSeen = true;
    // A file shorter than the record, or one that fails while it is read, counts as no file:
    // the percentages are taken only once both have been read.
    CProfile read;
    try {
        if (!CArchive::SerializeFile(file, GetProfilePath(), CFile::modeRead, [&](CArchive& ar) {
                m_fileSeen = file.GetIdentity();
                read.Serialize(ar);
            })) {
            m_fileSeen = CFileIdentity::Of(GetProfilePath());
            return FALSE;
        }
    } catch (const CException&) {
        return FALSE;
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    m_dSalesTax = read.m_dSalesTax;
    m_dProfitMargin = read.m_dProfitMargin;
    return TRUE;
}

void CProfile::Save() {
    if (m_bFileSeen && !AfxConfirmReplace(GetProfilePath(), m_fileSeen)) return;
    AfxCreateFolder(AfxGetDocumentsFolder());
    CFile file;
    // A failed write must not pass for a saved profile: the old file stays, and the user is told.
    try {
        if (!CArchive::SerializeFile(file, GetProfilePath(), CFile::modeCreate | CFile::modeWrite,
                                     [this](CArchive& ar) { Serialize(ar); })) {
            AfxMessageBox(u"Unable to save profile!", MB_ICONINFORMATION);
            return;
        }
    } catch (const CException&) {
        AfxMessageBox(u"Unable to save profile!", MB_ICONINFORMATION);
        return;
    } catch (const std::bad_alloc&) {
        AfxMessageBox(u"Unable to save profile!", MB_ICONINFORMATION);
        return;
    }
    m_fileSeen = file.GetIdentity();
    m_bFileSeen = true;
}
