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

void CProfile::Load() {
    CFile file;
    m_bFileSeen = true;
    if (!file.Open(GetProfilePath(), CFile::modeRead)) {
        m_fileSeen = CFileIdentity::Of(GetProfilePath());
        return;
    }
    m_fileSeen = file.GetIdentity();
    // A file shorter than the record, or one that fails while it is read, counts as no file:
    // the percentages are taken only once both have been read.
    CProfile read;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        read.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException&) {
        return;
    } catch (const std::bad_alloc&) {
        return;
    }
    m_dSalesTax = read.m_dSalesTax;
    m_dProfitMargin = read.m_dProfitMargin;
}

void CProfile::Save() {
    if (m_bFileSeen && !CFileIdentity::ConfirmReplace(GetProfilePath(), m_fileSeen)) return;
    AfxCreateFolder(AfxGetDocumentsFolder());
    CFile file;
    if (!file.Open(GetProfilePath(), CFile::modeCreate | CFile::modeWrite)) {
        AfxMessageBox(u"Unable to save profile!", MB_ICONINFORMATION);
        return;
    }
    // A failed write must not pass for a saved profile: the old file stays, and the user is told.
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException&) {
        file.Abort();
        AfxMessageBox(u"Unable to save profile!", MB_ICONINFORMATION);
        return;
    } catch (const std::bad_alloc&) {
        file.Abort();
        AfxMessageBox(u"Unable to save profile!", MB_ICONINFORMATION);
        return;
    }
    m_fileSeen = file.GetIdentity();
    m_bFileSeen = true;
}
