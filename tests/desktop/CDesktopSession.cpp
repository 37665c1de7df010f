#include "tests/desktop/CDesktopSession.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <stdexcept>

#include "afx/CArchive.h"
#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CFile.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWinApp.h"
#include "model/CTallivexDoc.h"
#include "model/CTallivexList.h"
#include "res/Resource.h"
#include "tests/support/CTestSession.h"
#include "view/CTallivexView.h"

namespace {
// Long enough for the sanitizers' build on a busy machine; a step that waits this long never comes.
constexpr qint64 kStepTimeoutMs = 15000;
constexpr int kTickMs = 5;

std::string Name(const QWidget* pWidget) {
    if (!pWidget) return "none";
    const QString name = pWidget->objectName();
    return (name.isEmpty() ? QString::fromUtf8(pWidget->metaObject()->className()) : name).toStdString();
}

// What the screen shows, for the message of a step that waited in vain.
std::string ShownState() {
    std::string text =
        "on top: " + Name(CDesktopSession::OnTop()) + ", keyboard: " + Name(QApplication::focusWidget()) + ", windows:";
    for (const QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->isVisible()) text += " " + Name(pWidget);
    if (const QWidget* pTop = CDesktopSession::OnTop()) text += ", its text: \"" + CDesktopSession::Texts(pTop) + "\"";
    return text;
}

// findChildren returns hidden widgets too, so the first one showing is picked here, or null when
// there is none.
QWidget* Visible(const QList<QWidget*>& widgets) {
    for (QWidget* pWidget : widgets)
        if (pWidget->isVisible()) return pWidget;
    return nullptr;
}
}  // namespace

CDesktopSession::CDesktopSession(const std::string& strConfigHome)
    : m_env("TALLIVEX_DOCUMENTS", m_folder.Path().c_str()),
      m_dataEnv("XDG_DATA_HOME", m_data.Path().c_str()),
      m_strConfigHome(strConfigHome.empty() ? m_config.Path() : strConfigHome),
      m_configEnv("XDG_CONFIG_HOME", m_strConfigHome.c_str()),
      m_pApp(std::make_unique<CTallivexApp>()) {}

CDesktopSession::~CDesktopSession() = default;

// Only queues the step: both functions run later, from Tick, so whatever they capture by reference
// must live until Run is over. An empty condition counts as met, and an empty act makes the step a
// mere wait.
CDesktopSession& CDesktopSession::Step(std::string strWhat, std::function<bool()> fnUntil,
                                       std::function<void()> fnAct) {
    m_steps.push_back(CStep{std::move(strWhat), std::move(fnUntil), std::move(fnAct)});
    return *this;
}

CDesktopSession& CDesktopSession::WaitFor(std::string strWhat, std::function<bool()> fnUntil) {
    return Step(std::move(strWhat), std::move(fnUntil));
}

// Runs at the first tick that reaches it, without waiting for a state; where the program needs
// time to get there, put a WaitFor before it.
CDesktopSession& CDesktopSession::Then(std::function<void()> fnCheck) {
    return Step("a check", {}, std::move(fnCheck));
}

CDesktopSession& CDesktopSession::Key(int nKey, Qt::KeyboardModifiers mods) {
    return Step(
        "a widget to press the key " +
            QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(nKey))).toString().toStdString() + " on",
        [] { return QApplication::focusWidget() || OnTop(); },
        [nKey, mods] {
            // The target is chosen when the key is pressed, not when the step is queued; the
            // window on top stands in when no widget has the keyboard.
            QWidget* pTarget = QApplication::focusWidget() ? QApplication::focusWidget() : OnTop();
            QTest::keyClick(pTarget, static_cast<Qt::Key>(nKey), mods);
        });
}

// Does not move the keyboard to the field but waits until it is there, so an earlier step, such as
// a Tab, must have brought it.
CDesktopSession& CDesktopSession::Type(UINT nID, const QString& text) {
    return Step(
        "the field Edit" + std::to_string(nID) + " with the keyboard, to type \"" + text.toStdString() + "\"",
        [nID] {
            QLineEdit* pField = Field(nID);
            return pField && pField->hasFocus();
        },
        [nID, text] { QTest::keyClicks(Field(nID), text); });
}

CDesktopSession& CDesktopSession::Click(const QString& name) {
    return Step(
        "the widget " + name.toStdString() + " to click",
        [name] {
            // Searched only in the window on top, so a widget behind an open dialog or menu is not
            // found and the step waits.
            QWidget* pWidget = FindOnTop(name);
            return pWidget && pWidget->isEnabled();
        },
        [name] { QTest::mouseClick(FindOnTop(name), Qt::LeftButton); });
}

// The button is the tool bar's widget for the OkButton action, and counts only while the main
// window is on top. The same lookup serves as the condition and, run again, as the click's target.
CDesktopSession& CDesktopSession::ClickOk() {
    const auto button = []() -> QWidget* {
        QWidget* pWindow = MainWindow();
        auto* pBar = pWindow ? pWindow->findChild<QToolBar*>(QStringLiteral("TitleBar")) : nullptr;
        auto* pOk = pBar ? pBar->findChild<QAction*>(QStringLiteral("OkButton")) : nullptr;
        QWidget* pButton = pOk && pOk->isVisible() ? pBar->widgetForAction(pOk) : nullptr;
        return pButton && pButton->isVisible() && OnTop() == pWindow ? pButton : nullptr;
    };
    return Step(
        "the title bar's [ok] to click", [button] { return button() != nullptr; },
        [button] { QTest::mouseClick(button(), Qt::LeftButton); });
}

CDesktopSession& CDesktopSession::ClickMenuItem(const QString& text) {
    const auto item = [text]() -> QAction* {
        QMenu* pMenu = MenuShown();
        if (!pMenu) return nullptr;
        // The first item that starts with the text wins, so a beginning shared by two items picks
        // the earlier one.
        for (QAction* pAction : pMenu->actions())
            if (!pAction->isSeparator() && pAction->text().startsWith(text)) return pAction;
        return nullptr;
    };
    return Step(
        "the menu item " + text.toStdString() + " to click", [item] { return item() != nullptr; },
        [item] {
            QMenu* pMenu = MenuShown();
            const QPoint at = pMenu->actionGeometry(item()).center();
            // The pointer comes onto the item, then presses and lets go there.
            QTest::mouseMove(pMenu, at);
            QTest::mouseClick(pMenu, Qt::LeftButton, Qt::NoModifier, at);
        });
}

CDesktopSession& CDesktopSession::ClickRow(int nRow, bool bDouble) {
    return Step(
        "row " + std::to_string(nRow) + " of the table to click",
        [nRow] {
            QTableView* pTable = Table();
            // Row numbers start at 0, so row 2 needs a count of at least 3. Table finds the table
            // even under a dialog, hence the separate check that the main window is on top.
            return pTable && OnTop() == MainWindow() && pTable->model()->rowCount() > nRow;
        },
        [nRow, bDouble] {
            QTableView* pTable = Table();
            QWidget* pViewport = pTable->viewport();
            // visualRect is in the viewport's coordinates, so the clicks go to the viewport and
            // not to the table itself.
            const QPoint at = pTable->visualRect(pTable->model()->index(nRow, 0)).center();
            QTest::mouseClick(pViewport, Qt::LeftButton, Qt::NoModifier, at);
            if (bDouble) {
                QTest::mouseDClick(pViewport, Qt::LeftButton, Qt::NoModifier, at);
                QTest::mouseRelease(pViewport, Qt::LeftButton, Qt::NoModifier, at);
            }
        });
}

// Each Type waits for its own field to get the keyboard, which also checks that the Tab before it
// landed there. The last wait keeps later steps from acting on the dialog; should the dialog stay
// open, it times out.
CDesktopSession& CDesktopSession::AddItem(const QString& name, const QString& price, const QString& qty) {
    return Key(Qt::Key_Insert)
        .Type(IDC_ITEM, name)
        .Key(Qt::Key_Tab)
        .Type(IDC_PRICE, price)
        .Key(Qt::Key_Tab)
        .Type(IDC_QTY, qty)
        .Key(Qt::Key_Return)
        .WaitFor("the item dialog to close", [] { return OnTop() == MainWindow(); });
}

// Queues two steps: a wait for a Yes/No box, then the click on button nID. A question given must
// equal the box's whole visible label text as Texts joins it; an empty one accepts whatever is
// asked.
CDesktopSession& CDesktopSession::Answer(int nID, const QString& question) {
    Step("the question" + (question.isEmpty() ? std::string() : " \"" + question.toStdString() + "\""), [question] {
        QDialog* pBox = QuestionOnTop();
        return pBox && (question.isEmpty() || QString::fromStdString(Texts(pBox)) == question);
    });
    return ClickButton(nID);
}

CDesktopSession& CDesktopSession::SaveIn(const QString& name) {
    return Step(
        "the file dialog, to " + (name.isEmpty() ? std::string("cancel") : "save as \"" + name.toStdString() + "\""),
        [] { return FileNameField() && FileNameField()->isVisible(); },
        [name] {
            QLineEdit* pName = FileNameField();
            if (name.isEmpty()) {
                QTest::keyClick(pName, Qt::Key_Escape);
                return;
            }
            pName->selectAll();
            QTest::keyClicks(pName, name);
            QTest::keyClick(pName, Qt::Key_Return);
        });
}

CDesktopSession& CDesktopSession::Quit(bool bAsked) {
    Key(Qt::Key_Q, Qt::ControlModifier);
    if (bAsked) Answer(IDNO);
    return *this;
}

int CDesktopSession::Run(const std::vector<std::string>& args) {
    std::vector<CString> wide;
    for (const std::string& arg : args) wide.push_back(CString::FromPathBytes(arg));
    int result = -1;
    {
        CQtWindowSystem system;
        AfxInitPrintService(*m_pApp);
        m_pSystem = &system;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [this] { Tick(); });
        timer.start(kTickMs);
        m_waited.start();
        result = AfxWinMain(*m_pApp, system, std::move(wide));
        timer.stop();
        m_pSystem = nullptr;
    }
    if (!m_bAbandoned && m_nNext < m_steps.size())
        ADD_FAILURE() << "the program ended while the script waited for " << m_steps[m_nNext].strWhat;
    // Every window's widget goes with its window.
    for (const QWidget* pWidget : QApplication::topLevelWidgets()) {
        const QString name = pWidget->objectName();
        EXPECT_FALSE(name == QLatin1String("MainWindow") || name.startsWith(QLatin1String("Dialog")) ||
                     name == QLatin1String("Menu"))
            << "left behind: " << name.toStdString();
    }
    return result;
}

// Takes at most one step. Ticks that fire while a step's functions are running return at once, so
// steps never nest.
void CDesktopSession::Tick() {
    if (m_bInTick || m_bAbandoned || !m_pSystem) return;
    m_bInTick = true;
    if (m_nNext < m_steps.size()) {
        const CStep& step = m_steps[m_nNext];
        if (!step.fnUntil || step.fnUntil()) {
            // The step is counted as taken before its act runs, and the clock restarts, so each
            // following step has the full timeout to itself. After the last step the same clock
            // limits how long the program may take to end.
            ++m_nNext;
            m_waited.restart();
            if (step.fnAct) step.fnAct();
        } else if (m_waited.elapsed() > kStepTimeoutMs) {
            Abandon("waited in vain for " + step.strWhat);
        }
    } else if (m_waited.elapsed() > kStepTimeoutMs) {
        Abandon("the program did not end after the script's last step");
    }
    m_bInTick = false;
}

// Describes the screen before the input is ended, while the state that blocked the step is still
// there. The flag makes later ticks do nothing.
void CDesktopSession::Abandon(const std::string& strWhy) {
    ADD_FAILURE() << strWhy << " (" << ShownState() << ")";
    m_bAbandoned = true;
    m_pSystem->EndInput();
}

CCeDocListDocTemplate* CDesktopSession::Template() const { return CTestSession::TemplateOf(*m_pApp); }

CTallivexDoc* CDesktopSession::Doc() const { return CTestSession::DocOf(*m_pApp); }

CTallivexView* CDesktopSession::View() const { return CTestSession::ViewOf(*m_pApp); }

bool CDesktopSession::DocListShown() const {
    CCeDocListDocTemplate* pTemplate = Template();
    return pTemplate && AfxIsWindowShown(pTemplate->m_pDocList);
}

// Gives -1 when there is no view, so that a missing view is not taken for an unchanged one.
int CDesktopSession::Changed() const {
    CTallivexView* pView = View();
    return pView ? pView->m_bChanged : -1;
}

// Empty both for an empty list and when there is no document; a check that must tell them apart
// has to look at Doc as well.
std::vector<std::string> CDesktopSession::Items() const {
    std::vector<std::string> items;
    if (CTallivexDoc* pDoc = Doc())
        for (int i = 0; i < pDoc->GetItemCount(); ++i) items.push_back(CTestSession::Describe(pDoc->GetItem(i)));
    return items;
}

QWidget* CDesktopSession::MainWindow() {
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (pWidget->objectName() == QLatin1String("MainWindow") && pWidget->isVisible()) return pWidget;
    return nullptr;
}

// The order matters: a popup, such as a menu, takes the input ahead of a modal dialog, and a modal
// dialog ahead of the main window. Null when none of them is there.
QWidget* CDesktopSession::OnTop() {
    if (QWidget* pPopup = QApplication::activePopupWidget()) return pPopup;
    if (QWidget* pModal = QApplication::activeModalWidget()) return pModal;
    return MainWindow();
}

QWidget* CDesktopSession::FindOnTop(const QString& name) {
    QWidget* pTop = OnTop();
    return pTop ? Visible(pTop->findChildren<QWidget*>(name)) : nullptr;
}

QDialog* CDesktopSession::DialogOnTop(UINT nIDD) {
    auto* pDialog = qobject_cast<QDialog*>(OnTop());
    return pDialog && pDialog->isVisible() && pDialog->objectName() == QStringLiteral("Dialog%1").arg(nIDD) ? pDialog
                                                                                                            : nullptr;
}

// A question is a dialog numbered 0 that shows both a Yes and a No button; a box lacking either is
// not taken for one.
QDialog* CDesktopSession::QuestionOnTop() {
    QDialog* pBox = DialogOnTop(0);
    return pBox && Visible(pBox->findChildren<QWidget*>(QStringLiteral("Button%1").arg(IDYES))) &&
                   Visible(pBox->findChildren<QWidget*>(QStringLiteral("Button%1").arg(IDNO)))
               ? pBox
               : nullptr;
}

QFileDialog* CDesktopSession::FileDialogOnTop() { return qobject_cast<QFileDialog*>(OnTop()); }

QLineEdit* CDesktopSession::FileNameField() {
    QFileDialog* pDialog = FileDialogOnTop();
    return pDialog ? pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

QLineEdit* CDesktopSession::Field(UINT nID) {
    auto* pDialog = qobject_cast<QDialog*>(OnTop());
    return pDialog
               ? qobject_cast<QLineEdit*>(Visible(pDialog->findChildren<QWidget*>(QStringLiteral("Edit%1").arg(nID))))
               : nullptr;
}

// The object name is checked as well as the type, so a popup of another name does not count as the
// program's menu.
QMenu* CDesktopSession::MenuShown() {
    auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return pMenu && pMenu->objectName() == QLatin1String("Menu") ? pMenu : nullptr;
}

QTableView* CDesktopSession::Table() {
    QWidget* pWindow = MainWindow();
    return pWindow ? qobject_cast<QTableView*>(Visible(pWindow->findChildren<QWidget*>(QStringLiteral("ListCtrl"))))
                   : nullptr;
}

// One string per row, its cells joined with a bar and without the column headings: cells Nut, 2
// and 4 give Nut|2|4. A table that is not showing gives no rows, just as an empty one does.
std::vector<std::string> CDesktopSession::Rows() {
    std::vector<std::string> rows;
    QTableView* pTable = Table();
    if (!pTable) return rows;
    const QAbstractItemModel* pModel = pTable->model();
    for (int r = 0; r < pModel->rowCount(); ++r) {
        std::string row;
        for (int c = 0; c < pModel->columnCount(); ++c)
            row += (c ? "|" : "") + pModel->index(r, c).data().toString().toStdString();
        rows.push_back(row);
    }
    return rows;
}

// Joins the visible, non-empty labels with single spaces in the order findChildren gives them.
// Captions of push buttons are left out, as those are not labels.
std::string CDesktopSession::Texts(const QWidget* pBox) {
    std::string text;
    for (const QLabel* pLabel : pBox->findChildren<QLabel*>())
        if (pLabel->isVisible() && !pLabel->text().isEmpty())
            text += (text.empty() ? "" : " ") + pLabel->text().toStdString();
    return text;
}

// Gets the expected bytes from the program's own serialization, by writing the items to a scratch
// file and reading it back. A comparison with them therefore shows whether the items match, not
// whether the format itself is right.
Bytes CDesktopSession::ListBytes(const std::vector<CLineItem>& items) const {
    const CTempFolder scratch;
    const std::string path = scratch.PathOf("expected.tx");
    CTallivexList list;
    for (const CLineItem& item : items) list.AddItem(item);
    CFile file;
    if (!CArchive::SerializeFile(file, CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite,
                                 [&list](CArchive& ar) { list.Serialize(ar); }))
        throw std::runtime_error("cannot write " + path);
    return CFileBytes::Read(path);
}

void CDesktopSession::WriteList(const std::string& name, const std::vector<CLineItem>& items) const {
    CFileBytes::Write(PathOf(name), ListBytes(items));
}
