// One run of the interactive program without a terminal: a documents folder of its own, a fresh
// application object, and a headless screen fed by a script of keys. Steps of the test's own go
// into the same script (Call) and run when the program reaches them, with the program in the
// middle of its work: they look at the screen, the list, the document and the dialog that is open.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CHeadlessFrontEnd.h"
#include "afx/CTerminalWindowSystem.h"
#include "app/CTallivexApp.h"
#include "model/CLineItem.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

// Keys in a script for CTestSession::Type: private-use characters that stand for the keys that
// have no character, and prefixes that add Ctrl, Alt or Shift to the key after them.
namespace ScriptKey {
inline const std::u16string Insert = u"\uE000", Delete = u"\uE001", Up = u"\uE002", Down = u"\uE003";
inline const std::u16string Left = u"\uE004", Right = u"\uE005", Home = u"\uE006", End = u"\uE007";
inline const std::u16string F10 = u"\uE008";
inline const std::u16string Ctrl = u"\uE0F0", Alt = u"\uE0F1", Shift = u"\uE0F2";
}  // namespace ScriptKey

// Strings in the tests' messages as their text.
inline void PrintTo(const CString& text, std::ostream* os) { *os << '"' << text.ToUtf8() << '"'; }

class CCeDocList;
class CCeDocListDocTemplate;
class CDialog;
class CListCtrl;
class CMainFrame;
class CTallivexDoc;
class CTallivexView;

class CTestSession {
public:
    // The application may be one of the tests' own, derived from the program's.
    explicit CTestSession(int nRows = 24, int nCols = 80, std::unique_ptr<CTallivexApp> pApp = nullptr);
    CTestSession(const CTestSession&) = delete;
    CTestSession& operator=(const CTestSession&) = delete;
    ~CTestSession();

    // The script. Text is typed one key per character (CR is Enter, TAB is Tab, ESC is Esc, DEL is
    // Backspace), with the keys of ScriptKey among them.
    CTestSession& Type(std::u16string_view text);
    CTestSession& Key(int nKey, UINT nMods = 0);
    CTestSession& Click(int nRow, int nCol);
    // A press and release, then a press that the terminal counts as the second of a double click, and its release.
    CTestSession& DoubleClick(int nRow, int nCol);
    CTestSession& Paste(std::u16string_view text);
    CTestSession& Resize(int nRows, int nCols);  // the terminal's size changes at this point of the script
    CTestSession& Call(std::function<void()> step);
    // Runs the program on the arguments until the script is used up; its exit code.
    int Run(const std::vector<std::string>& args = {});

    // While the program runs (from a Call).
    CHeadlessFrontEnd& FrontEnd() { return m_frontEnd; }
    const CHeadlessFrontEnd& FrontEnd() const { return m_frontEnd; }
    std::string Screen() const { return m_frontEnd.GetText(); }
    bool Shows(std::string_view text) const { return Screen().find(text) != std::string::npos; }
    CCeDocListDocTemplate* Template() const { return TemplateOf(*m_pApp); }
    CMainFrame* Frame() const;
    CTallivexDoc* Doc() const { return DocOf(*m_pApp); }  // the open list, or nullptr while the document list shows
    CTallivexView* View() const { return ViewOf(*m_pApp); }
    // The same of a program that runs in another window system.
    static CCeDocListDocTemplate* TemplateOf(const CTallivexApp& app);
    static CTallivexDoc* DocOf(const CTallivexApp& app);
    static CTallivexView* ViewOf(const CTallivexApp& app);
    CCeDocList* DocList() const;  // the document list window when it shows
    // The dialog or message box that has the focus (itself or one of its controls), or nullptr.
    static CDialog* ActiveDialog();
    // The table as it stands: each row its four cells joined by '|'.
    std::vector<std::string> Table() const;
    std::vector<std::string> Items() const;  // the open list's items, as Describe gives them
    std::string FieldText(UINT nID) const;  // a field of the active dialog
    int FocusID() const;                    // the control ID of the focused window

    // Files in the documents folder.
    const CTempFolder& Folder() const { return m_folder; }
    std::string PathOf(const std::string& name) const { return m_folder.PathOf(name); }
    // The session's home trash (XDG_DATA_HOME lies in a folder of its own): a path in it.
    std::string TrashPathOf(const std::string& name) const { return m_data.PathOf("Trash/" + name); }
    static void WriteList(const std::string& path, const std::vector<CLineItem>& items);
    static std::vector<CLineItem> ReadList(const std::string& path);
    void WriteProfile(double dSalesTax, double dProfitMargin) const;
    // An item as exact text: the name, then every number in its shortest exact form, so -0, NaN
    // payloads and subnormals show and a difference of one bit is a difference of text.
    static std::string Describe(const CLineItem& item);
    static std::vector<std::string> Describe(const std::vector<CLineItem>& items);
    static CLineItem Item(const char16_t* name, double dPrice, double dQty, double dTotal, double dWidth = 0.0,
                          double dHeight = 0.0);

    CTallivexApp& App() { return *m_pApp; }
    // The program's in-memory screen while it runs.
    const CScreen& Cells() const { return m_pSystem->GetScreen(); }

private:
    CTempFolder m_folder;
    CScopedEnv m_env;
    CTempFolder m_data;
    CScopedEnv m_dataEnv;
    std::unique_ptr<CTallivexApp> m_pApp;
    CHeadlessFrontEnd m_frontEnd;
    CTerminalWindowSystem* m_pSystem = nullptr;
};
