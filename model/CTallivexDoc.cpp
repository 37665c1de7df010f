#include "model/CTallivexDoc.h"

#include <cstring>
#include <new>

#include "afx/AfxWin.h"
#include "afx/CArchive.h"
#include "afx/CFileDialog.h"
#include "afx/CFrameWnd.h"
#include "res/Resource.h"
#include "view/CTallivexView.h"

IMPLEMENT_DYNCREATE(CTallivexDoc, CDocument)

BEGIN_MESSAGE_MAP(CTallivexDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// Why a save failed, for the command bar under the message box: the system's words when it gave any.
void ShowSaveFailure(const CException& e) {
    const auto* fileError = dynamic_cast<const CFileException*>(&e);
    CString reason = fileError && fileError->m_lOsError ? CString::FromUtf8(std::strerror(fileError->m_lOsError))
                                                        : CString(u"the file could not be written");
    AfxSetMessageText(u"Not saved: " + reason);
}

CString FileName(const CString& strPath) { return strPath.Mid(strPath.ReverseFind(u'/') + 1); }

}  // namespace

void CTallivexDoc::Serialize(CArchive& ar) { CTallivexList::Serialize(ar); }

CTallivexView* CTallivexDoc::GetFirstView() const {
    POSITION pos = GetFirstViewPosition();
    return static_cast<CTallivexView*>(GetNextView(pos));
}

BOOL CTallivexDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    m_profile.Load();
    return TRUE;
}

// The file is read twice: the framework's open step reads it first, then the document empties
// the list and reads it again itself.
BOOL CTallivexDoc::OnOpenDocument(const CString& strPathName) {
    m_profile.Load();
    if (!CDocument::OnOpenDocument(strPathName)) return FALSE;
    RemoveAllItems();
    CFile file;
    // A file that changed between the two reads and now fails, or a list too large for the memory
    // there is, leaves no half-read list behind.
    try {
        if (!CArchive::SerializeFile(file, strPathName, CFile::modeRead, [this](CArchive& ar) {
                Serialize(ar);
                if (CTallivexView* pView = GetFirstView()) pView->RefreshList();
            })) {
            AfxMessageBox(u"Unable to load list file!", MB_ICONINFORMATION);
            return FALSE;
        }
    } catch (const CException& e) {
        RemoveAllItems();
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    } catch (const std::bad_alloc&) {
        RemoveAllItems();
        const CFileException e = CFileException::OutOfMemory(strPathName);
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    }
    NoteFileIdentity(strPathName, file.GetIdentity());
    return TRUE;
}

// A save that failed: the message box, and under it the reason when the system gave one.
void CTallivexDoc::ReportSaveFailure(const CString&, const CException& e, BOOL bOutOfMemory) {
    AfxMessageBox(u"Unable to save Tallivex file!", MB_ICONINFORMATION);
    if (!bOutOfMemory) ShowSaveFailure(e);
}

void CTallivexDoc::OnFileSaveAs() {
    CFileDialog dlg(FALSE, u".tx", GetTitle().GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    u"Tallivex Files|*.tx|All Files|*.*|", nullptr);
    dlg.m_ofn.lpstrInitialDir = GetPathName().GetString();
    if (dlg.DoModal() != IDOK) return;
    if (OnSaveDocument(dlg.GetPathName())) {
        if (CTallivexView* pView = GetFirstView()) pView->m_bChanged = 0;
        // Save As writes a copy; the list stays tied to its own file, which users do not expect.
        const CString mine = GetPathName().IsEmpty() ? CString() : FileName(GetPathName());
        if (dlg.GetPathName() != GetPathName())
            AfxSetMessageText(u"A copy was saved as " + FileName(dlg.GetPathName()) +
                              (mine.IsEmpty() ? CString(u"; this list still has no file of its own") : u"; this list is still " + mine));
        else
            AfxSetMessageText(u"Saved " + mine);
    }
}

void CTallivexDoc::SaveAs() { OnFileSaveAs(); }

// Once the list is in its own file nothing of it is unsaved: closing it asks nothing.
void CTallivexDoc::OnFileSave() {
    if (!SaveToOwnFile()) return;
    if (CTallivexView* pView = GetFirstView()) pView->m_bChanged = 0;
}
