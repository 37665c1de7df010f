// A page given as HTML laid out with Qt's text document, on A4 or Letter, with "Page N of M" at the
// foot of every page, and printed to PDF or to a printer. The desktop's print service calls it; the
// print library (AfxQtPrintEntries.cpp) gives it to a program that does not link Qt.
#pragma once

#include <QPageLayout>

#include <functional>
#include <string>

class QPagedPaintDevice;
class QTextDocument;

class CQtPdfPrinter {
public:
    // Before page nPage (from 0) of nPages is painted, the page count known: FALSE calls the print off.
    using PageProc = std::function<bool(int nPage, int nPages)>;

    // The paper (DMPAPER_A4 or DMPAPER_LETTER) with the page's margins.
    static QPageLayout LayoutOf(int nPaper);
    // The page as PDF bytes. FALSE, with the reason, when it cannot be made.
    static bool ToPdf(const std::string& html, int nPaper, std::string& pdf, std::string& error);
    // The page read into the document, laid out for the device's fonts, long words broken anywhere.
    static void Load(QTextDocument& doc, const std::string& html, QPagedPaintDevice& device);
    // The document on a device whose page size and margins are set: page by page, each with its
    // foot. FALSE with the reason on a failure, and FALSE with no reason when fnPage called it off.
    static bool Paint(QTextDocument& doc, QPagedPaintDevice& device, std::string& error, const PageProc& fnPage = {});
};
