#include "afx/CDocument.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <new>

#include "afx/AfxRes.h"
#include "afx/AfxUtf.h"
#include "afx/AfxWin.h"
#include "afx/CArchive.h"
#include "afx/CDocTemplate.h"
#include "afx/CFileDialog.h"
#include "afx/CFrameWnd.h"
#include "afx/CView.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::~CDocument() {
    // The views are not owned here and may outlive the document, so their back pointers are
    // cleared to keep them from dangling.
    for (CView* pView : m_viewList) pView->m_pDocument = nullptr;
}

BOOL CDocument::OnNewDocument() {
    // The path is emptied directly and not through SetPathName, so the title stays as it was.
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(const CString& strPathName) {
    CFile file;
    CFileException error;
    try {
        if (!CArchive::SerializeFile(file, strPathName, CFile::modeRead, [this](CArchive& ar) {
                // Clearing waits until SerializeFile hands over an archive; a failure before that
                // point leaves the present contents alone.
                DeleteContents();
                Serialize(ar);
            }, &error)) {
            ReportSaveLoadException(strPathName, &error, FALSE);
            return FALSE;
        }
    } catch (const CException& e) {
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    } catch (const std::bad_alloc&) {
        // The half-read contents go first, which also gives back memory that the error message may
        // need.
        DeleteContents();
        const CFileException e = CFileException::OutOfMemory(strPathName);
        ReportSaveLoadException(strPathName, &e, FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Written safely: a hidden file beside the target becomes the target only once it is complete, so
// a failure leaves the old file exactly as it was and is reported, never passed off as saved.
BOOL CDocument::OnSaveDocument(const CString& strPathName) {
    if (!ConfirmReplaceChanged(strPathName)) return FALSE;
    CFile file;
    CFileException error;
    try {
        if (!CArchive::SerializeFile(file, strPathName, CFile::modeCreate | CFile::modeWrite,
                                     [this](CArchive& ar) { Serialize(ar); }, &error)) {
            ReportSaveFailure(strPathName, error, FALSE);
            return FALSE;
        }
    } catch (const CException& e) {
        ReportSaveFailure(strPathName, e, FALSE);
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportSaveFailure(strPathName, CFileException::OutOfMemory(strPathName), TRUE);
        return FALSE;
    }
    NoteFileIdentity(strPathName, file.GetIdentity());
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::ReportSaveFailure(const CString& strPathName, const CException& e, BOOL) {
    ReportSaveLoadException(strPathName, &e, TRUE);
}

void CDocument::NoteFileIdentity(const CString& strPathName, const CFileIdentity& identity) {
    const std::string key = CFileIdentity::KeyOf(strPathName);
    // An entry with the same key is overwritten, keeping one per file. ConfirmReplaceChanged stops
    // at the first match, so an older duplicate would hide the newer identity.
    for (auto& known : m_knownFiles) {
        if (known.first == key) {
            known.second = identity;
            return;
        }
    }
    m_knownFiles.emplace_back(key, identity);
}

// A file this document never read or wrote is the save dialog's to ask about (it asks before
// replacing any existing file); one it knows is checked against what it was then.
BOOL CDocument::ConfirmReplaceChanged(const CString& strPathName) const {
    const std::string key = CFileIdentity::KeyOf(strPathName);
    for (const auto& known : m_knownFiles)
        if (known.first == key) return AfxConfirmReplace(strPathName, known.second);
    return TRUE;
}

void CDocument::ReportSaveLoadException(const CString&, const CException* e, BOOL bSaving) {
    CString text = bSaving ? CString(u"Unable to save ") : CString(u"Unable to open ");
    // With no exception given, the text reads "Unable to open the file" or "Unable to save the
    // file".
    text += e ? e->GetErrorMessage() : CString(u"the file");
    AfxMessageBox(text, MB_ICONEXCLAMATION);
}

// The path is kept whole: a relative one (a file named on the command line) is taken from the
// current folder, so that the document's folder is known wherever the path is used later.
void CDocument::SetPathName(const CString& strPathName) {
    m_strPathName = strPathName;
    if (!strPathName.IsEmpty() && strPathName[0] != u'/') {
        std::error_code ec;
        // With the current folder /home/u, "lists/../a.tx" becomes "/home/u/a.tx". If the current
        // folder can't be found, the path stays as given.
        const std::filesystem::path full = std::filesystem::absolute(strPathName.ToPathBytes(), ec).lexically_normal();
        if (!ec) m_strPathName = CString::FromPathBytes(full.string());
    }
    SetTitle(GetTitleOf(m_strPathName));
}

CString CDocument::GetTitleOf(const CString& strPathName) {
    // Without a slash ReverseFind gives -1, so Mid starts at 0 and takes the whole string.
    CString name = strPathName.Mid(strPathName.ReverseFind(u'/') + 1);
    const int dot = name.ReverseFind(u'.');
    // A point at the very start is part of the name: ".notes" stays whole, while "a.b.tx" becomes
    // "a.b".
    if (dot > 0) name = name.Left(dot);
    return name;
}

BOOL CDocument::SaveRecoveryCopy(CString* pWhere, std::vector<CString>* pTried) {
    // The documents folder first; when it takes no file (not writable, full, not a folder), the
    // document's own folder; last the program's private folder, which only this user can enter.
    const CString documents = AfxGetDocumentsFolder();
    const CString state = AfxGetStateFolder();
    std::vector<CString> candidates = {documents};
    // "/a.tx" has its slash at 0 and belongs to "/"; a document without a path adds no folder of
    // its own.
    if (const int slash = m_strPathName.ReverseFind(u'/'); slash >= 0) {
        const CString own = slash == 0 ? CString(u"/") : m_strPathName.Left(slash);
        if (own != documents && own != state) candidates.push_back(own);
    }
    candidates.push_back(state);
    // The list is handed out before folders are created or written to, so it also names those that
    // turn out unusable.
    if (pTried) *pTried = candidates;
    std::vector<CString> folders;
    // The documents and private folders are created if need be, before the first write is tried;
    // the list's own folder is taken as it is.
    for (const CString& folder : candidates) {
        const BOOL usable = folder == documents ? AfxCreateFolder(folder)
                            : folder == state   ? AfxCreatePrivateFolder(folder)
                                                : TRUE;
        if (usable) folders.push_back(folder);
    }
    for (const CString& folder : folders) {
        CString path;
        if (!SaveRecoveryCopyIn(folder, path)) continue;
        // The note is added once the copy is written, so it never points to a file that failed.
        AfxAddRecoveryNote(path);
        if (pWhere) *pWhere = path;
        return TRUE;
    }
    return FALSE;
}

BOOL CDocument::SaveRecoveryCopyIn(const CString& folder, CString& path) {
    const CString extension = m_pDocTemplate ? m_pDocTemplate->GetDefaultExtension() : CString();
    char stamp[32];
    // The time is taken once, so later attempts differ from the first by their number alone.
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H.%M.%S", &local);
    CString title = m_strTitle;
    // A slash in the title would otherwise be read as a folder in the path.
    for (int i = 0; i < title.GetLength(); ++i)
        if (title[i] == u'/') title.SetAt(i, u'_');
    for (int attempt = 1; attempt <= 100; ++attempt) {
        CString number;
        // The first attempt has no number; the second puts " 2" between the time and the closing
        // bracket.
        if (attempt > 1) number.Format(u" %d", attempt);
        const CString tail = u" (recovered " + CString::FromUtf8(stamp) + number + u")" + extension;
        // The name must fit a folder entry: a long title is cut, never inside a character.
        const size_t room = NAME_MAX - std::min<size_t>(NAME_MAX, tail.ToPathBytes().size());
        CString fitted = title;
        while (!fitted.IsEmpty() && fitted.ToPathBytes().size() > room) {
            int keep = fitted.GetLength() - 1;
            // If the last two units are a surrogate pair, both go; cutting one would leave half a
            // character.
            if (keep > 0 && AfxIsSurrogatePair(fitted.View(), static_cast<size_t>(keep - 1))) --keep;
            fitted = fitted.Left(keep);
        }
        path = (folder == u"/" ? CString() : folder) + u"/" + fitted + tail;
        CFile file;
        CFileException error;
        try {
            // modeCreateNew makes an existing file an error instead of overwriting it.
            if (CArchive::SerializeFile(file, path, CFile::modeCreate | CFile::modeWrite | CFile::modeCreateNew,
                                        [this](CArchive& ar) { Serialize(ar); }, &error))
                return TRUE;
        } catch (const CException&) {
            return FALSE;
        }
        // A name already taken leads to the next number. Another error would most likely meet each
        // number alike, so the folder is given up and SaveRecoveryCopy goes on to the next.
        if (error.m_lOsError == EEXIST) continue;
        return FALSE;
    }
    return FALSE;
}

POSITION CDocument::GetFirstViewPosition() const {
    // A POSITION is no real pointer but an index counted from 1, which leaves nullptr free to mean
    // the end.
    return m_viewList.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t{1});
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    const auto index = reinterpret_cast<std::uintptr_t>(rPosition);
    if (index == 0 || index > m_viewList.size()) {
        rPosition = nullptr;
        return nullptr;
    }
    // With two views, position 1 returns the first and becomes 2, then 2 returns the second and
    // becomes nullptr. Removing a view already returned shifts the rest down, so a walk in
    // progress would skip one.
    CView* pView = m_viewList[index - 1];
    rPosition = index < m_viewList.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return pView;
}

void CDocument::AddView(CView* pView) {
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
    // The back pointer is cleared only if it still leads here; a view since added to another
    // document keeps that link.
    if (pView->m_pDocument == this) pView->m_pDocument = nullptr;
}

// The framework's save: to the document's file, or to a name asked for first.
BOOL CDocument::DoSave(const CString* pszPathName, BOOL bReplace) {
    // The path is copied because OnFileSave passes the address of m_strPathName, the very member
    // SetPathName changes.
    CString path = pszPathName ? *pszPathName : CString();
    if (path.IsEmpty()) {
        CString filter = u"All Files|*.*|";
        CString extension;
        if (m_pDocTemplate) {
            filter = m_pDocTemplate->GetFilter();
            extension = m_pDocTemplate->GetDefaultExtension();
        }
        CFileDialog dlg(FALSE, extension.GetString(), m_strTitle.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        filter.GetString(), nullptr);
        if (dlg.DoModal() != IDOK) return FALSE;
        path = dlg.GetPathName();
    }
    if (!OnSaveDocument(path)) return FALSE;
    // The new path is taken only after a successful write, so a failed save leaves the old path
    // and title in place.
    if (bReplace) SetPathName(path);
    return TRUE;
}

void CDocument::OnFileSave() { SaveToOwnFile(); }

BOOL CDocument::SaveToOwnFile() {
    if (!DoSave(m_strPathName.IsEmpty() ? nullptr : &m_strPathName)) return FALSE;
    AfxSetMessageText(u"Saved " + m_strPathName.Mid(m_strPathName.ReverseFind(u'/') + 1));
    return TRUE;
}

void CDocument::OnFileSaveAs() { DoSave(nullptr); }
