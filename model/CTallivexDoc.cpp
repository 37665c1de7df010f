#include "model/CTallivexDoc.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "afx/AfxWin.h"
#include "afx/CArchive.h"
#include "afx/CFileDialog.h"
#include "afx/CFrameWnd.h"
#include "res/Resource.h"
#include "view/CTallivexView.h"

IMPLEMENT_DYNCREATE(CTallivexDoc, CObject)

BEGIN_MESSAGE_MAP(CTallivexDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The smallest record a file can hold: an empty name in its one-byte form, then five doubles.
constexpr ULONGLONG kSmallestRecord = 1 + 5 * 8;
// Records from which a list read again takes the count of its first read for its room.
constexpr int kRecountedList = 4096;
// Units a string holds inside itself, without a block of its own.
const size_t kInlineUnits = std::u16string().capacity();

// Why a save failed, for the command bar under the message box: the system's words when it gave any.
void ShowSaveFailure(const CException& e) {
    const auto* fileError = dynamic_cast<const CFileException*>(&e);
    CString reason = fileError && fileError->m_lOsError ? CString::FromUtf8(std::strerror(fileError->m_lOsError))
                                                        : CString(u"the file could not be written");
    AfxSetMessageText(u"Not saved: " + reason);
}

CString FileName(const CString& strPath) { return strPath.Mid(strPath.ReverseFind(u'/') + 1); }

}  // namespace

void CTallivexDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int i = 0; i < m_items.GetSize(); ++i) m_items[i].Serialize(ar);
    } else {
        // Room at once for as many records as the rest of the file could hold: the list then never
        // grows in steps, each of which would move every record into new memory. Room that no
        // record takes is never touched, so it costs no memory, and FreeExtra mostly hands it back.
        if (const CFile* pFile = ar.GetFile()) {
            const ULONGLONG length = pFile->GetLength();
            const ULONGLONG position = ar.GetPosition();
            ULONGLONG room = length > position ? (length - position) / kSmallestRecord : 0;
            // The same long list read whole again: as many records as before, so the list is never
            // copied into a block of its exact size. Should it hold more after all, it grows as usual.
            if (position == 0 && m_items.GetSize() == 0 && m_nLastReadCount >= kRecountedList && pFile->GetIdentity().Exists() &&
                pFile->GetIdentity() == m_lastRead)
                room = std::min(room, static_cast<ULONGLONG>(m_nLastReadCount));
            const auto spare = static_cast<ULONGLONG>(INT_MAX - m_items.GetSize());
            try {
                m_items.Reserve(m_items.GetSize() + static_cast<int>(std::min(room, spare)));
            } catch (const std::bad_alloc&) {
                // Without it the list grows step by step, as far as memory goes.
            }
        }
        const ULONGLONG start = ar.GetPosition();
        const int before = m_items.GetSize();
        ULONGLONG nameBytes = 0;  // the names' own blocks, roughly
        while (!ar.AtEndOfFile()) {
            CLineItem item;
            item.Serialize(ar);
            if (const size_t units = item.m_strName.Str().capacity(); units > kInlineUnits) nameBytes += 2 * units + 18;
            m_items.Add(std::move(item));
        }
        // FreeExtra copies the list into a block of its exact size, and for a moment both are
        // held. A file of small records with names just too long to live inside their strings
        // would then take four times its size in memory: there the room stays, untouched.
        const ULONGLONG copyPeak = 2 * static_cast<ULONGLONG>(m_items.GetSize()) * sizeof(CLineItem) + nameBytes;
        if (copyPeak <= 3 * (ar.GetPosition() - start)) m_items.FreeExtra();
        const CFile* pFile = ar.GetFile();
        m_lastRead = pFile && start == 0 ? pFile->GetIdentity() : CFileIdentity();
        m_nLastReadCount = m_items.GetSize() - before;
    }
}

void CTallivexDoc::AddItem(CLineItem item) {
    m_items.Add(std::move(item));
}

// Only an index of an existing item is replaced; any other leaves the list as it is.
void CTallivexDoc::ReplaceItem(CLineItem item, int nIndex) {
    if (nIndex >= 0 && nIndex < m_items.GetSize()) m_items[nIndex] = std::move(item);
}

// Rebuilt through a temporary list; an index that names no item removes nothing. The temporary
// list is made before any item moves and then becomes the list, so that running out of memory
// leaves the list as it was.
void CTallivexDoc::RemoveItem(int nIndex) {
    CArray<CLineItem, const CLineItem&> kept;
    kept.Reserve(m_items.GetSize());
    for (int i = 0; i < m_items.GetSize(); ++i)
        if (i != nIndex) kept.Add(std::move(m_items[i]));
    m_items = std::move(kept);
}

int CTallivexDoc::GetItemCount() const { return m_items.GetSize(); }

// An index outside the list gives an empty item rather than reading past it.
CLineItem CTallivexDoc::GetItem(int nIndex) const {
    if (nIndex < 0 || nIndex >= m_items.GetSize()) return CLineItem();
    return m_items[nIndex];
}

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
    m_items.SetSize(0);
    CFile file;
    if (!file.Open(strPathName, CFile::modeRead)) {
        AfxMessageBox(u"Unable to load list file!", MB_ICONINFORMATION);
        return FALSE;
    }
    // A file that changed between the two reads and now fails, or a list too large for the memory
    // there is, leaves no half-read list behind.
    try {
        CArchive ar(&file, CArchive::load, 4096);
        Serialize(ar);
        if (CTallivexView* pView = GetFirstView()) pView->RefreshList();
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        m_items.SetSize(0);
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    } catch (const std::bad_alloc&) {
        m_items.SetSize(0);
        const CFileException e = CFileException::OutOfMemory(strPathName);
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    }
    NoteFileIdentity(strPathName, file.GetIdentity());
    return TRUE;
}

// Written safely: a hidden file beside the target becomes the target only once it is complete, so
// a failure leaves the old file exactly as it was and is reported, never passed off as saved.
// A file this list was read from or saved to, that another program has changed since, is replaced
// only when the user agrees; No leaves the file and the list's changes as they are.
BOOL CTallivexDoc::OnSaveDocument(const CString& strPathName) {
    if (!ConfirmReplaceChanged(strPathName)) return FALSE;
    CFile file;
    CFileException error;
    if (!file.Open(strPathName, CFile::modeCreate | CFile::modeWrite, &error)) {
        AfxMessageBox(u"Unable to save Tallivex file!", MB_ICONINFORMATION);
        ShowSaveFailure(error);
        return FALSE;
    }
    try {
        CArchive ar(&file, CArchive::store, 4096);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        file.Abort();
        AfxMessageBox(u"Unable to save Tallivex file!", MB_ICONINFORMATION);
        ShowSaveFailure(e);
        return FALSE;
    } catch (const std::bad_alloc&) {
        file.Abort();
        AfxMessageBox(u"Unable to save Tallivex file!", MB_ICONINFORMATION);
        return FALSE;
    }
    NoteFileIdentity(strPathName, file.GetIdentity());
    return TRUE;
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
