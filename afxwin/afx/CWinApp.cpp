#include "afx/CWinApp.h"

#include "afx/CDisplayText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "afx/AfxModule.h"
#include "afx/AfxRes.h"
#include "afx/AfxWin.h"
#include "afx/CException.h"
#include "afx/CCommandLineInfo.h"
#include "afx/CDocTemplate.h"
#include "afx/CKeyHelpWnd.h"
#include "afx/CMessageBox.h"
#include "afx/CWindowSystem.h"
#include "afx/CWnd.h"

namespace {
CWinApp*& CurrentApp() {
    static CWinApp* app = nullptr;
    return app;
}
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(const char16_t* pszAppName)
    : m_strAppName(pszAppName) {
    m_pPreviousApp = CurrentApp();
    CurrentApp() = this;
}

CWinApp::~CWinApp() {
    m_templates.clear();
    if (CurrentApp() == this) CurrentApp() = m_pPreviousApp;
}

CWinApp* AfxGetApp() { return CurrentApp(); }

CString CWinApp::GetAppName() const { return m_strAppName.IsEmpty() ? CString(AfxGetModule().lpszAppName) : m_strAppName; }

namespace {
// A name as one folder or file name: no separator, no name of its own folder or its parent's.
std::u16string PathComponent(std::u16string_view name) {
    std::u16string part;
    for (char16_t c : name) part += (c == u'/' || c == u'\\' || c < 0x20) ? u'_' : c;
    if (part.empty() || part == u"." || part == u"..") part = u"_" + part;
    return part;
}
}  // namespace

void CWinApp::SetRegistryKey(const char16_t* lpszRegistryKey) {
    m_strRegistryKey = lpszRegistryKey;
    m_settings.SetPath(GetSettingsPath());
}

CString CWinApp::GetSettingsPath() const {
    // Only an absolute folder counts (as for every XDG folder): none, and there are no settings.
    const CString folder = AfxGetConfigFolder();
    if (folder.IsEmpty() || folder[0] != u'/') return CString();
    std::u16string path = folder.Str() + u"/";
    if (!m_strRegistryKey.IsEmpty()) path += PathComponent(m_strRegistryKey.View()) + u"/";
    return CString(path + PathComponent(GetAppName().View()) + u".conf");
}

UINT CWinApp::GetProfileInt(const char16_t* lpszSection, const char16_t* lpszEntry, int nDefault) {
    if (m_settings.GetPath().IsEmpty()) m_settings.SetPath(GetSettingsPath());
    BOOL bFound = FALSE;
    const std::string value = m_settings.GetString(CString(lpszSection), CString(lpszEntry), &bFound).ToUtf8();
    if (!bFound || value.empty()) return static_cast<UINT>(nDefault);
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(value.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < INT_MIN || n > UINT_MAX) return static_cast<UINT>(nDefault);
    return static_cast<UINT>(n);
}

BOOL CWinApp::WriteProfileInt(const char16_t* lpszSection, const char16_t* lpszEntry, int nValue) {
    return WriteProfileString(lpszSection, lpszEntry, CString::FromUtf8(std::to_string(nValue)).GetString());
}

CString CWinApp::GetProfileString(const char16_t* lpszSection, const char16_t* lpszEntry, const char16_t* lpszDefault) {
    if (m_settings.GetPath().IsEmpty()) m_settings.SetPath(GetSettingsPath());
    BOOL bFound = FALSE;
    CString value = m_settings.GetString(CString(lpszSection), CString(lpszEntry), &bFound);
    return bFound ? value : CString(lpszDefault);
}

BOOL CWinApp::WriteProfileString(const char16_t* lpszSection, const char16_t* lpszEntry, const char16_t* lpszValue) {
    if (!lpszSection) return FALSE;
    if (m_settings.GetPath().IsEmpty()) m_settings.SetPath(GetSettingsPath());
    const CString entry(lpszEntry), value(lpszValue);
    return m_settings.WriteString(CString(lpszSection), lpszEntry ? &entry : nullptr, lpszValue ? &value : nullptr);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) { m_templates.emplace_back(pTemplate); }

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    for (const CString& arg : m_args) rCmdInfo.ParseParam(arg);
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    CDocTemplate* pTemplate = GetFirstDocTemplate();
    if (!pTemplate) return FALSE;
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        return pTemplate->OpenDocumentFile(nullptr) != nullptr;
    case CCommandLineInfo::FileOpen:
        return pTemplate->OpenDocumentFile(&rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
    default:
        return pTemplate->ShowDocList();
    }
}

void CWinApp::OnFileNew() {
    if (CDocTemplate* pTemplate = GetFirstDocTemplate()) pTemplate->OpenDocumentFile(nullptr);
}

BOOL CWinApp::SaveAllModified() {
    for (auto& pTemplate : m_templates)
        if (!pTemplate->SaveAllModified()) return FALSE;
    return TRUE;
}

// The framework's Open: back to the document list, through the close prompt of the open list.
void CWinApp::OnFileOpen() {
    if (CDocTemplate* pTemplate = GetFirstDocTemplate()) {
        if (!pTemplate->SaveAllModified()) return;
        pTemplate->CloseAllDocuments();
        pTemplate->ShowDocList();
    }
}

// Quits only once the open document has closed: a close called off keeps the program running.
void CWinApp::OnAppExit() {
    if (!SaveAllModified()) return;
    if (CDocTemplate* pTemplate = GetFirstDocTemplate()) pTemplate->CloseAllDocuments();
    Quit();
}

// A document that is still open with unsaved changes when the program ends (no one could be asked) is
// kept in a recovery copy first.
int CWinApp::ExitInstance() {
    for (auto& pTemplate : m_templates) {
        try {
            pTemplate->OnInputEnded();
        } catch (const std::bad_alloc&) {
            // Without memory for the copy there is nothing more to try.
        }
    }
    for (auto& pTemplate : m_templates) pTemplate->CloseAllDocuments();
    for (auto& pTemplate : m_templates) pTemplate->DestroyFrame();
    return m_bOutOfMemory ? 1 : 0;
}

void CWinApp::OnOutOfMemory() {
    // Without the reserve, memory ran out again while the user was being told.
    bool bGoneForGood = !m_pMemoryReserve;
    m_pMemoryReserve.reset();
    if (!bGoneForGood && !m_bQuitting) {
        try {
            AfxMessageBox(u"There is not enough memory to finish that.", MB_ICONEXCLAMATION);
            HoldMemoryReserve();
        } catch (const std::bad_alloc&) {
            bGoneForGood = true;
        }
    }
    if (bGoneForGood) EndForLackOfMemory();
}

void CWinApp::HoldMemoryReserve() {
    if (!m_pMemoryReserve) m_pMemoryReserve = std::make_unique_for_overwrite<char[]>(kMemoryReserve);
}

void CWinApp::EndForLackOfMemory(const char16_t* strWhy) {
    m_pMemoryReserve.reset();
    if (!m_bOutOfMemory) {
        try {
            AddExitReport(strWhy);
        } catch (const std::bad_alloc&) {
        }
    }
    m_bOutOfMemory = TRUE;
    m_bQuitting = TRUE;
    for (auto& pTemplate : m_templates) {
        try {
            pTemplate->OnInputEnded();
        } catch (const std::bad_alloc&) {
        }
    }
}

void CWinApp::EndInput() {
    if (m_bQuitting) return;
    m_bQuitting = TRUE;
    for (auto& pTemplate : m_templates) pTemplate->OnInputEnded();
}

int CWinApp::DoMessageBox(const CString& text, UINT nType, UINT) {
    if (GetWindowSystem()) {
        // Once input has ended nobody can answer: a question counts as No.
        const int result = m_bQuitting ? IDNO : CMessageBox(text, nType, GetAppName()).DoModal();
        if ((nType & MB_TYPEMASK) == MB_YESNO) {
            if (result == IDCANCEL && (nType & MB_ESCAPECANCELS) && !m_bQuitting) return IDCANCEL;
            return result == IDYES ? IDYES : IDNO;
        }
        return IDOK;
    }
    std::string line = GetAppName().ToUtf8() + ": ";
    for (char c : text.ToUtf8()) line += (c == '\r' || c == '\n') ? ' ' : c;
    std::fprintf(stderr, "%s\n", line.c_str());
    return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

BOOL CWinApp::PreSendMessage(CWnd*, UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWinApp::SetWindowSystem(CWindowSystem* pSystem) { m_windows.SetWindowSystem(pSystem); }

void CWinApp::FreezeBackdrop() {
    if (CWindowSystem* system = GetWindowSystem()) system->FreezeBackdrop();
}

void CWinApp::ThawBackdrop() {
    if (CWindowSystem* system = GetWindowSystem()) system->ThawBackdrop();
}

void CWinApp::RelayoutAll() {
    int height = 0, width = 0;
    GetScreenSize(height, width);
    if (m_pMainWnd) m_pMainWnd->MoveWindow(CRect(0, 0, width, height));
    const std::vector<CWnd*> modal = m_windows.GetModal();
    for (CWnd* pWnd : modal)
        if (pWnd != m_pMainWnd) pWnd->OnScreenResized();
}

BOOL CWinApp::TakeWaitingEvent(CEvent& e) {
    CWindowSystem* system = GetWindowSystem();
    if (!system || !system->HasEvent()) return FALSE;
    e = NextEvent();
    return TRUE;
}

CEvent CWinApp::NextEvent() {
    if (!m_putBack.empty()) {
        const CEvent e = m_putBack.front();
        m_putBack.pop_front();
        return e;
    }
    CWindowSystem* system = GetWindowSystem();
    if (!system) {
        m_bQuitting = TRUE;
        return CEvent::Close();
    }
    CEvent e = system->NextEvent();
    if (e.type == CEvent::resize) {
        RelayoutAll();
    } else if (e.type == CEvent::close) {
        EndInput();
    }
    return e;
}

void CWinApp::UpdateScreen() {
    if (CWindowSystem* system = GetWindowSystem())
        system->Update(m_pMainWnd, m_windows.GetModal());
}

// The screen is named by the focused window or the nearest of its parents that has a name of its
// own, else by the window that takes the events; the main frame's screens list the keys that work
// everywhere too.
BOOL CWinApp::ShowKeyHelp(CWnd* pTop, const CEvent& e) {
    if (e.type != CEvent::key || !pTop || dynamic_cast<CKeyHelpWnd*>(pTop)) return FALSE;
    CWnd* focus = CWnd::GetFocus();
    if (focus && !pTop->IsChild(focus)) focus = nullptr;
    const bool f1 = e.nKey == AfxKey::F1 && e.nMods == 0;
    bool typed = false;
    for (CWnd* w = focus; w && !typed; w = (w == pTop ? nullptr : w->GetParent())) typed = w->TakesTypedText();
    const bool question = e.nKey == U'?' && (e.nMods & ~MOD_SHIFT) == 0 && !typed;
    if (!f1 && !question) return FALSE;
    const char16_t* screen = nullptr;
    for (CWnd* w = focus ? focus : pTop; w && !screen; w = (w == pTop ? nullptr : w->GetParent())) screen = w->GetKeyScreen();
    if (!screen) screen = pTop->GetKeyScreen();
    if (!screen) screen = u"Everywhere";
    const BOOL bEverywhere = pTop == m_pMainWnd && CString(screen) != CString(u"Everywhere");
    CKeyHelpWnd help{CString(screen), bEverywhere};
    help.Track();
    return TRUE;
}

BOOL CWinApp::RunAction(CWnd* pTop, const CEvent& e) {
    if (e.type != CEvent::work) return FALSE;
    // Work for a window that has gone, or that stands under the window on top, is dropped.
    if (pTop && e.fnAction && m_windows.IsLiveWindow(e.pTarget) && pTop->IsChild(e.pTarget)) e.fnAction();
    return TRUE;
}

void CWinApp::AddExitReport(const CString& line, BOOL bLost) {
    m_exitReport.push_back(line);
    if (bLost) m_bLostChanges = TRUE;
}

int CWinApp::Run() {
    const std::vector<CString> recovered = AfxTakeRecoveryNotes();
    if (!recovered.empty()) {
        CString text = u"When " + GetAppName().Str() + u" was last ended, unsaved changes were kept in:";
        for (const CString& path : recovered) text += u"\r\n" + CString(CDisplayText::CleanUtf16(path.View()));
        AfxMessageBox(text, MB_ICONINFORMATION);
    }
    while (!m_bQuitting && m_pMainWnd) {
        try {
            UpdateScreen();
            const CEvent e = NextEvent();
            if (m_bQuitting || !m_pMainWnd) break;
            if (e.type == CEvent::key || e.type == CEvent::mouse || e.type == CEvent::paste || e.type == CEvent::work) {
                try {
                    if (RunAction(m_pMainWnd, e) || ShowKeyHelp(m_pMainWnd, e)) continue;
                    m_pMainWnd->DispatchEvent(e);
                } catch (const CException& ex) {
                    AfxMessageBox(ex.GetErrorMessage(), MB_ICONEXCLAMATION);
                }
            }
        } catch (const std::bad_alloc&) {
            OnOutOfMemory();
        }
    }
    const int result = ExitInstance();
    return m_bLostChanges ? 1 : result;
}

int AfxWinMain(CWinApp& app, CWindowSystem& system, std::vector<CString> args) {
    app.m_args = std::move(args);
    app.SetWindowSystem(&system);
    int result = 1;
    try {
        app.HoldMemoryReserve();
    } catch (const std::bad_alloc&) {
        // Too little memory to start: nothing is open yet, so nothing is lost.
        app.EndForLackOfMemory(u"not enough memory to start");
        app.SetWindowSystem(nullptr);
        return 1;
    }
    try {
        if (app.InitInstance()) result = app.Run();
        else app.ExitInstance();
    } catch (const CException& e) {
        std::fprintf(stderr, "%s\n", e.GetErrorMessage().ToUtf8().c_str());
        app.ExitInstance();
    } catch (const std::bad_alloc&) {
        app.EndForLackOfMemory();
        result = app.ExitInstance();
    }
    app.SetWindowSystem(nullptr);
    return result;
}

void AfxWriteExitReport(const CWinApp& app) {
    for (const CString& line : app.GetExitReport())
        std::fprintf(stderr, "%s: %s\n", AfxGetModule().lpszCommandName, CDisplayText::ToTerminal(line.View()).c_str());
}
