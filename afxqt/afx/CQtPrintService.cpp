#include "afx/CQtPrintService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>

#include "afx/CQtPdfPrinter.h"
#include "afx/CQtPeer.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWinApp.h"
#include "afx/CWnd.h"

namespace {

constexpr int kProgressPollMs = 50;
constexpr int kProgressDelayMs = 300;  // a print done sooner shows no progress dialog

QWidget* MainWidget() {
    CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd) return nullptr;
    auto* peer = dynamic_cast<CQtPeer*>(app->m_pMainWnd->GetPeer());
    return peer ? peer->GetWidget() : nullptr;
}

}  // namespace

BOOL CQtPrintService::PageToPdf(CPrintPage&& page, short nPaper, std::string& pdf, CString& error) {
    std::string why;
    pdf.clear();
    if (CQtPdfPrinter::ToPdf(page, nPaper, [&pdf](const char* pData, size_t nSize) { pdf.append(pData, nSize); }, why))
        return TRUE;
    error = CString::FromUtf8(why.empty() ? "the PDF could not be made" : why);
    return FALSE;
}

BOOL CQtPrintService::PrintPage(const CPrintPage& page, short nPaper, const CString& strDocName, CString& error) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        error = u"the print dialog needs the program's Qt application";
        return FALSE;
    }
    QWidget* parent = MainWidget();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(CQtPdfPrinter::LayoutOf(nPaper));
    // The dialog proposes a file of the document's name, less what follows its last dot: the name
    // goes in with the extension the file takes, so that a dot of its own stays.
    const QString name = QString::fromStdU16String(strDocName.Str());
    printer.setDocName(name + QStringLiteral(".pdf"));
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return TRUE;
    printer.setDocName(name);
    return RunPrint(printer, page, parent, error);
}

BOOL CQtPrintService::RunPrint(QPrinter& printer, const CPrintPage& printPage, QWidget* pParent, CString& error) {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<bool> begun{false};
    std::atomic<int> page{0};
    std::atomic<int> pages{0};
    std::string why;
    bool printed = false;
    // The worker alone touches the printer until it is done; the event loop here goes on turning,
    // so the windows repaint and the progress dialog takes its Cancel.
    // A thread of Qt's, for the text layout's timers.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        CQtPdfPrinter layout(printPage, printer);
        if (!layout.Measure(why, [&] { return !cancelled; })) {
            done = true;
            return;
        }
        printed = layout.Paint(why, [&](int nPage, int nPages) {
            page = nPage;
            pages = nPages;
            if (cancelled) return false;
            begun = true;
            return true;
        });
        done = true;
    }));
    worker->start();

    QProgressDialog progress(pParent);
    progress.setObjectName(QStringLiteral("PrintProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kProgressDelayMs);
    progress.setRange(0, 0);
    progress.setLabelText(QStringLiteral("Laying out the page…"));
    QObject::connect(&progress, &QProgressDialog::canceled, [&] { cancelled = true; });
    QEventLoop loop;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A close request (a signal, the desktop's logout) calls the print off: the program ends.
        if (auto* system = dynamic_cast<CQtWindowSystem*>(AfxGetApp() ? AfxGetApp()->GetWindowSystem() : nullptr);
            system && system->IsInputEnded())
            cancelled = true;
        if (done) {
            loop.quit();
            return;
        }
        if (const int n = pages; n > 0 && progress.maximum() != n) progress.setRange(0, n);
        if (progress.maximum() > 0) {
            progress.setLabelText(QStringLiteral("Printing page %1 of %2…").arg(page + 1).arg(progress.maximum()));
            progress.setValue(page);
        }
        if (!cancelled && !progress.isVisible() && clock.elapsed() >= kProgressDelayMs) progress.show();
    });
    poll.start(kProgressPollMs);
    loop.exec();
    worker->wait();
    progress.hide();

    if (cancelled) {
        // The part of a file that a call-off mid-run left is removed; a printer's pages already
        // sent stay, as Qt cannot take a print run back.
        if (begun && !printed && !printer.outputFileName().isEmpty()) QFile::remove(printer.outputFileName());
        return TRUE;
    }
    if (printed) return TRUE;
    error = CString::FromUtf8(why.empty() ? "the page could not be printed" : why);
    return FALSE;
}

void AfxInitPrintService(CWinApp& app) { app.SetPrintService(std::make_unique<CQtPrintService>()); }
