// The framework's application: one object per program, reached through AfxGetApp. It owns the
// document templates and the window manager, and runs the message loop on the window system it is given.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "afx/CCmdTarget.h"
#include "afx/CEvent.h"
#include "afx/CSettingsStore.h"
#include "afx/CPrintService.h"
#include "afx/CString.h"
#include "afx/CWindowManager.h"
#include "afx/CWindowSystem.h"

class CDocTemplate;
class CWindowSystem;
class CWnd;
class CCommandLineInfo;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const char16_t* pszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance();
    // The message loop: every event from the window system goes to the main window until the program quits.
    virtual int Run();
    // How AfxMessageBox shows a message: a box on the screen, or a line on standard error without one.
    virtual int DoMessageBox(const CString& text, UINT nType, UINT nIDPrompt);
    // Sees every message sent to a window before the window does. TRUE keeps the message from the
    // window, and *pResult is then its answer. The framework lets every message through; an
    // application of the tests refuses one to make a window's creation or a command bar's step fail.
    virtual BOOL PreSendMessage(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

    // The settings are kept under this key: in $XDG_CONFIG_HOME/KEY/APPNAME.conf.
    void SetRegistryKey(const char16_t* lpszRegistryKey);
    // The application's settings, by section and entry. A setting never written, or a settings
    // file that cannot be read, gives the default; a write is FALSE when it could not be kept.
    UINT GetProfileInt(const char16_t* lpszSection, const char16_t* lpszEntry, int nDefault);
    BOOL WriteProfileInt(const char16_t* lpszSection, const char16_t* lpszEntry, int nValue);
    CString GetProfileString(const char16_t* lpszSection, const char16_t* lpszEntry, const char16_t* lpszDefault = nullptr);
    // A null lpszValue removes the entry; a null lpszEntry the whole section.
    BOOL WriteProfileString(const char16_t* lpszSection, const char16_t* lpszEntry, const char16_t* lpszValue);
    // The file the settings are kept in; empty where there is no absolute settings folder (no
    // HOME), and the settings are then the defaults and are not written.
    CString GetSettingsPath() const;
    void AddDocTemplate(CDocTemplate* pTemplate);  // the application owns it from then on
    CDocTemplate* GetFirstDocTemplate() const { return m_templates.empty() ? nullptr : m_templates.front().get(); }
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Asks every template whether its open documents may close; FALSE when the user called it off.
    BOOL SaveAllModified();

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();

    // The name given to the constructor, else the one the program's module gives (AfxSetModule).
    CString GetAppName() const;

    // The program's arguments after its name, as AfxWinMain received them.
    std::vector<CString> m_args;
    CString m_strAppName;
    CString m_strRegistryKey;
    CWnd* m_pMainWnd = nullptr;

    // The system the windows show on (the application does not own it), used by the windows.
    void SetWindowSystem(CWindowSystem* pSystem);
    CWindowSystem* GetWindowSystem() const { return m_windows.GetWindowSystem(); }
    CWindowManager& GetWindowManager() { return m_windows; }
    // How pages are printed in this build (AfxInitPrintService); nullptr where none was handed in.
    void SetPrintService(std::unique_ptr<CPrintService> pService) { m_pPrintService = std::move(pService); }
    CPrintService* GetPrintService() const { return m_pPrintService.get(); }
    // The size the windows are laid out in, in the window system's units (the terminal's cells,
    // the desktop's device-independent pixels); 0 by 0 without a window system.
    void GetScreenSize(int& nHeight, int& nWidth) const { m_windows.GetSize(nHeight, nWidth); }
    // A frame's parts within frame as the window system lays them out; its defaults without one.
    CWindowSystem::CFrameLayout LayoutFrame(const CRect& frame) const {
        const CWindowSystem* system = GetWindowSystem();
        return system ? system->LayoutFrame(frame) : CWindowSystem::WholeFrame(frame);
    }
    CWindowSystem::CPaneLayout LayoutPane(const CRect& pane, int nStatusLines) const {
        const CWindowSystem* system = GetWindowSystem();
        return system ? system->LayoutPane(pane, nStatusLines) : CWindowSystem::WholePane(pane);
    }
    CEvent NextEvent();  // a resize is applied here; the end of input sets the quitting state
    // For long work on the user's behalf: the event the user gave meanwhile, without waiting for
    // one (FALSE when there is none). An event the work does not use is put back for the message
    // loop, which gets the put-back events first, in their order.
    BOOL TakeWaitingEvent(CEvent& e);
    void PutBackEvent(const CEvent& e) { m_putBack.push_back(e); }
    void UpdateScreen();
    BOOL IsQuitting() const { return m_bQuitting; }
    void Quit() { m_bQuitting = TRUE; }
    // Input has ended for good (a signal, a lost terminal or display): nobody can be asked any
    // more, so what the open documents would lose is kept now, while their views still know it.
    void EndInput();
    // F1, or ? where the focus takes no text, shows the key screen of the screen that pTop (the
    // window that takes the events) shows; TRUE when the event was that request.
    // Does the work of an action event for a window under pTop; FALSE for any other event.
    BOOL RunAction(CWnd* pTop, const CEvent& e);
    BOOL ShowKeyHelp(CWnd* pTop, const CEvent& e);
    // Memory ran out in a step (the message and modal loops catch std::bad_alloc): the step is
    // dropped and the user told, with the memory held back for this moment. When that memory cannot
    // be had back, or telling fails too, memory is gone for good: EndForLackOfMemory.
    void OnOutOfMemory();
    // What would be lost is kept in recovery copies, and the program ends (exit status 1).
    // strWhy is the exit report's line: standard error says why the program ended.
    void EndForLackOfMemory(const char16_t* strWhy = u"not enough memory to go on");
    // Takes the memory held back for OnOutOfMemory, unless it is held: AfxWinMain does before
    // InitInstance, never the constructor, so that a program too short of memory for it can still
    // say so. Throws std::bad_alloc when it cannot be had.
    void HoldMemoryReserve();
    BOOL IsOutOfMemory() const { return m_bOutOfMemory; }
    // While a document closes, the screen behind the close prompt stays as it was.
    void FreezeBackdrop();
    void ThawBackdrop();
    BOOL IsLiveWindow(CWnd* pWnd) const { return m_windows.IsLiveWindow(pWnd); }
    // What the program tells on standard error once it has given the terminal back: where a
    // recovery copy went, or that changes could not be kept (bLost), which makes the exit status 1.
    void AddExitReport(const CString& line, BOOL bLost = FALSE);
    const std::vector<CString>& GetExitReport() const { return m_exitReport; }
    BOOL HasLostChanges() const { return m_bLostChanges; }
    DECLARE_MESSAGE_MAP()

private:
    void RelayoutAll();

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CWindowManager m_windows;
    std::unique_ptr<CPrintService> m_pPrintService;
    BOOL m_bQuitting = FALSE;
    BOOL m_bOutOfMemory = FALSE;
    // Memory held back for telling the user that memory ran out, and for the recovery copies.
    static constexpr std::size_t kMemoryReserve = std::size_t{1} << 20;
    std::unique_ptr<char[]> m_pMemoryReserve;
    std::list<CEvent> m_putBack;  // a list: the application, made before main, asks for no memory until it is used
    std::vector<CString> m_exitReport;
    BOOL m_bLostChanges = FALSE;
    CWinApp* m_pPreviousApp = nullptr;
    CSettingsStore m_settings;
};

CWinApp* AfxGetApp();

// The framework's main routine: InitInstance, then the message loop; the result is the exit code.
int AfxWinMain(CWinApp& app, CWindowSystem& system, std::vector<CString> args);

// Where the program asks to be shown: in a terminal, in a desktop window, or in whichever the run
// has (the terminal when standard input and output are one, else a window when there is a display).
enum class AfxShowIn { either, terminal, window };

// Runs the application on the window system this build of the program has, after its main routine
// has let its arguments pass: argv is the command line as main received it (to hand the run to the
// program's other build when the one asked for is there), args what AfxWinMain takes. What the end
// has to tell goes to standard error once the screen is given back. Returns the exit status.
int AfxRunWindowSystem(CWinApp& app, AfxShowIn where, char** argv, std::vector<CString> args);

// Writes the application's exit report to standard error, a line each after the command's name:
// called once the window system has given the screen back.
void AfxWriteExitReport(const CWinApp& app);

// Hands the run to the program's build named NAME-SUFFIX (SUFFIX empty: NAME) beside the running
// executable, with the same arguments; returns only when that fails, with the exit status 1 and a
// message on standard error.
int AfxRunOtherBuild(const char* pszSuffix, char** argv);
