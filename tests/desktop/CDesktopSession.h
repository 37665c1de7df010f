// One run of the program in its desktop window, on Qt's offscreen platform: a documents folder of
// its own, a fresh application object, and a script of steps that work the real widgets with
// QTest. The program pulls its events through the window system, which runs Qt's event loop; a
// timer of that loop plays the script from inside. Each step waits until its condition holds, then
// acts; a step that waits in vain fails the test and ends the program's input, so that it closes
// as after a signal.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/AfxTypes.h"
#include "app/CTallivexApp.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"

class CCeDocListDocTemplate;
class CLineItem;
class CQtWindowSystem;
class CTallivexDoc;
class CTallivexView;
class QDialog;
class QFileDialog;
class QLineEdit;
class QMenu;
class QTableView;
class QWidget;

class CDesktopSession {
public:
    // The settings go to a folder of the session's own, or to strConfigHome when given (two runs
    // that share their settings).
    explicit CDesktopSession(const std::string& strConfigHome = {});
    CDesktopSession(const CDesktopSession&) = delete;
    CDesktopSession& operator=(const CDesktopSession&) = delete;
    ~CDesktopSession();

    // The script. A step without a condition acts as soon as the step before it has acted and the
    // program has taken what that gave it.
    CDesktopSession& Step(std::string strWhat, std::function<bool()> fnUntil, std::function<void()> fnAct = {});
    CDesktopSession& WaitFor(std::string strWhat, std::function<bool()> fnUntil);
    CDesktopSession& Then(std::function<void()> fnCheck);
    // A key pressed on the widget that has the keyboard (or the window on top).
    CDesktopSession& Key(int nKey, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Once the dialog field Edit<ID> on top has the keyboard: the text typed into it.
    CDesktopSession& Type(UINT nID, const QString& text);
    // A click on the widget of that name in the window on top, once it shows.
    CDesktopSession& Click(const QString& name);
    CDesktopSession& ClickButton(int nID) { return Click(QStringLiteral("Button%1").arg(nID)); }
    CDesktopSession& ClickCommandButton(int nIndex) { return Click(QStringLiteral("CommandButton%1").arg(nIndex)); }
    // The title bar's [ok].
    CDesktopSession& ClickOk();
    // The item of the menu that has popped up whose text begins so.
    CDesktopSession& ClickMenuItem(const QString& text);
    // Press and release on a row of the list screen's table; twice, the second a double click.
    CDesktopSession& ClickRow(int nRow, bool bDouble = false);
    // Insert, the item's three fields, then Enter: the item added from the keyboard.
    CDesktopSession& AddItem(const QString& name, const QString& price, const QString& qty);
    // Once the question with Yes and No shows (its text checked when given): the answer clicked.
    CDesktopSession& Answer(int nID, const QString& question = QString());
    // Once the desktop's file dialog shows: the name typed over the one proposed, then Enter
    // (Save); an empty name cancels it with Esc.
    CDesktopSession& SaveIn(const QString& name);
    // Ctrl+Q, and No if the close prompt asks.
    CDesktopSession& Quit(bool bAsked);

    // Runs the program on the arguments until it ends; its exit code. The script must end it.
    int Run(const std::vector<std::string>& args = {});

    // While the program runs.
    CQtWindowSystem& System() const { return *m_pSystem; }
    CTallivexApp& App() { return *m_pApp; }
    CCeDocListDocTemplate* Template() const;
    CTallivexDoc* Doc() const;  // the open list, or nullptr while the document list shows
    CTallivexView* View() const;
    bool DocListShown() const;
    int Changed() const;                     // the view's unsaved-changes flag, -1 with no list open
    std::vector<std::string> Items() const;  // the open list's items, as CTestSession::Describe gives them

    // The widgets.
    static QWidget* MainWindow();
    // The popup menu, else the modal dialog, else the main window: what takes the input.
    static QWidget* OnTop();
    static QWidget* FindOnTop(const QString& name);
    static QDialog* DialogOnTop(UINT nIDD);  // "Dialog<IDD>", when it is the window on top
    static QDialog* QuestionOnTop();         // a box with Yes and No on top
    static QFileDialog* FileDialogOnTop();   // the desktop's file dialog, when it is the window on top
    static QLineEdit* FileNameField();       // its name field
    static QLineEdit* Field(UINT nID);       // "Edit<ID>" of the dialog on top
    static QMenu* MenuShown();
    static QTableView* Table();
    // The table as it shows: each row its cells joined by '|'.
    static std::vector<std::string> Rows();
    // The labels' texts of a box, a space between lines.
    static std::string Texts(const QWidget* pBox);

    // Files.
    const CTempFolder& Folder() const { return m_folder; }
    // The settings folder ($XDG_CONFIG_HOME) of the run.
    const std::string& ConfigHome() const { return m_strConfigHome; }
    std::string PathOf(const std::string& name) const { return m_folder.PathOf(name); }
    // The bytes a save writes for these items, as the model classes serialize them.
    Bytes ListBytes(const std::vector<CLineItem>& items) const;
    void WriteList(const std::string& name, const std::vector<CLineItem>& items) const;

private:
    struct CStep {
        std::string strWhat;
        std::function<bool()> fnUntil;
        std::function<void()> fnAct;
    };
    void Tick();
    void Abandon(const std::string& strWhy);

    CTempFolder m_folder;
    CScopedEnv m_env;
    CTempFolder m_data;  // XDG_DATA_HOME, where the trash lies
    CScopedEnv m_dataEnv;
    CTempFolder m_config;
    std::string m_strConfigHome;
    CScopedEnv m_configEnv;
    std::unique_ptr<CTallivexApp> m_pApp;
    CQtWindowSystem* m_pSystem = nullptr;
    std::vector<CStep> m_steps;
    size_t m_nNext = 0;
    QElapsedTimer m_waited;
    bool m_bInTick = false;
    bool m_bAbandoned = false;
};
