// Ctrl+P in the desktop window: the print dialog proposes a file of the list's name, the page goes
// to the file chosen there, and a long page prints while the window goes on and can be called off.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/CLineItem.h"
#include "afx/CQtWindowSystem.h"
#include "tests/desktop/CDesktopSession.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CTestSession.h"

namespace {

QPrintDialog* PrintDialog() { return qobject_cast<QPrintDialog*>(QApplication::activeModalWidget()); }

QProgressDialog* Progress() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// The dialog's file output (its printers' last entry, where a machine has printers of its own) to
// the path, then its OK: the page goes to that file.
void PrintToFile(QPrintDialog& dialog, const std::string& path) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    ASSERT_TRUE(printers);
    printers->setCurrentIndex(printers->count() - 1);
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_TRUE(field);
    field->setText(QString::fromStdString(path));
    dialog.accept();
}

std::vector<CLineItem> ManyItems(int n) {
    std::vector<CLineItem> items;
    for (int i = 0; i < n; ++i) items.push_back(CTestSession::Item(u"Wall tile", 3, 10, 30));
    return items;
}

const QString kWhichPage = QStringLiteral("Print the customer's quote instead of the costing sheet?");

// Ctrl+P on a two-item Kitchen list, the question answered (and with Yes the note on the missing
// settings taken), then the print dialog to the file: what the dialog proposed, and the file's text.
struct Printed {
    std::string strProposed;
    std::string strText;
};

Printed PrintKitchen(int nAnswer, const std::string& file) {
    CDesktopSession s;
    s.WriteList("Kitchen.tx", {CTestSession::Item(u"Tile", 4.35, 12.5, 54.375), CTestSession::Item(u"Grout", 2, 5, 10)});
    const std::string out = s.PathOf(file);
    Printed printed;
    s.Key(Qt::Key_P, Qt::ControlModifier).Answer(nAnswer, kWhichPage);
    if (nAnswer == IDYES) s.ClickButton(IDOK);
    s.WaitFor("the print dialog", [] { return PrintDialog() != nullptr; })
        .Then([&] {
            printed.strProposed = PrintDialog()->printer()->docName().toStdString();
            PrintToFile(*PrintDialog(), out);
        })
        .WaitFor("the printed file and the list screen again",
                 [&] {
                     return CDesktopSession::OnTop() == CDesktopSession::MainWindow() && !Progress() &&
                            std::filesystem::exists(out);
                 })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("Kitchen.tx")}), 0);
    printed.strText = CChildProcess::Output("pdftotext -layout '" + out + "' -");
    return printed;
}

}  // namespace

TEST(DesktopPrint, TheDialogProposesTheListsNameAndPrintsToTheFileChosenThere) {
    const Printed printed = PrintKitchen(IDNO, "Kitchen.pdf");
    // The dialog names the file after the document, less the extension it adds.
    EXPECT_EQ(printed.strProposed, "Kitchen.pdf");
    for (const char* cell : {"Kitchen", "Tile", "Grout", "TOTAL", "Page 1 of 1"})
        EXPECT_NE(printed.strText.find(cell), std::string::npos) << cell << " in\n" << printed.strText;
}

// Yes to the question prints the customer's quote: its figures, not the margin, under a file name
// of the list's and "quote"; without business settings a note says so first.
TEST(DesktopPrint, TheQuoteIsOfferedBesideTheCostingSheet) {
    const Printed printed = PrintKitchen(IDYES, "Kitchen quote.pdf");
    EXPECT_EQ(printed.strProposed, "Kitchen quote.pdf");
    for (const char* cell : {"Kitchen", "Quote", "Unit price", "Tile", "54.38", "Grout", "Subtotal", "64.38", "Total", "Page 1 of 1"})
        EXPECT_NE(printed.strText.find(cell), std::string::npos) << cell << " in\n" << printed.strText;
    EXPECT_EQ(printed.strText.find("PROFIT MARGIN"), std::string::npos) << printed.strText;
}

// The note on the missing settings comes with the first quote the list prints, not before each one.
TEST(DesktopPrint, TheSettingsNoteComesOnceWhileTheListIsOpen) {
    CDesktopSession s;
    s.WriteList("Kitchen.tx", {CTestSession::Item(u"Tile", 4.35, 12.5, 54.375)});
    bool noted = false, notedAgain = false;
    s.Key(Qt::Key_P, Qt::ControlModifier)
        .Answer(IDYES, kWhichPage)
        .Then([&] {
            if (QDialog* box = CDesktopSession::DialogOnTop(0))
                for (const QLabel* label : box->findChildren<QLabel*>()) noted = noted || label->text().contains(QStringLiteral("--setup"));
        })
        .ClickButton(IDOK)
        .WaitFor("the print dialog", [] { return PrintDialog() != nullptr; })
        .Then([] { PrintDialog()->reject(); })
        .WaitFor("the list screen again", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow(); })
        .Key(Qt::Key_P, Qt::ControlModifier)
        .Answer(IDYES, kWhichPage)
        .WaitFor("the print dialog or a note", [] { return PrintDialog() || CDesktopSession::DialogOnTop(0); })
        .Then([&] {
            if (QDialog* box = CDesktopSession::DialogOnTop(0)) {
                notedAgain = true;
                box->findChild<QPushButton*>(QStringLiteral("Button%1").arg(IDOK))->click();
            }
        })
        .WaitFor("the print dialog", [] { return PrintDialog() != nullptr; })
        .Then([] { PrintDialog()->reject(); })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("Kitchen.tx")}), 0);
    EXPECT_TRUE(noted);
    EXPECT_FALSE(notedAgain);
}

// The page is long enough to print for a while: the script goes on while the progress dialog shows
// (the event loop turns), and its Cancel ends the print with no file left and the list still open.
TEST(DesktopPrint, ALongPrintShowsItsProgressAndCancelLeavesNoFile) {
    CDesktopSession s;
    s.WriteList("Long.tx", ManyItems(100000));
    const std::string out = s.PathOf("Long.pdf");
    bool repainted = false;
    s.Key(Qt::Key_P, Qt::ControlModifier)
        .Answer(IDNO, kWhichPage)
        .WaitFor("the print dialog", [] { return PrintDialog() != nullptr; })
        .Then([&] { PrintToFile(*PrintDialog(), out); })
        .WaitFor("the progress dialog", [] { return Progress() != nullptr; })
        .Then([&] {
            QWidget* main = CDesktopSession::MainWindow();
            main->repaint();
            repainted = !main->grab().isNull();
            Progress()->findChild<QPushButton*>()->click();
        })
        .WaitFor("the list screen again", [] { return CDesktopSession::OnTop() == CDesktopSession::MainWindow() && !Progress(); })
        .Quit(false);
    EXPECT_EQ(s.Run({s.PathOf("Long.tx")}), 0);
    EXPECT_TRUE(repainted);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// The end of input (a signal, the desktop's logout) during a long print calls the print off, and
// the program ends as it would at once.
TEST(DesktopPrint, TheEndOfInputCallsALongPrintOff) {
    CDesktopSession s;
    s.WriteList("Long.tx", ManyItems(100000));
    const std::string out = s.PathOf("Long.pdf");
    s.Key(Qt::Key_P, Qt::ControlModifier)
        .Answer(IDNO, kWhichPage)
        .WaitFor("the print dialog", [] { return PrintDialog() != nullptr; })
        .Then([&] { PrintToFile(*PrintDialog(), out); })
        .WaitFor("the progress dialog", [] { return Progress() != nullptr; })
        .Then([&] { s.System().EndInput(); });
    EXPECT_EQ(s.Run({s.PathOf("Long.tx")}), 0);
    EXPECT_FALSE(std::filesystem::exists(out));
}

