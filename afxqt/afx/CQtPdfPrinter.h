// The framework's print library: lays a page given as HTML out with Qt's text document, on A4 or
// Letter, with "Page N of M" at the foot of every page, and prints it to PDF or to a printer. The
// window layer loads it at run time (AfxHtmlToPdf, AfxPrintHtml), through the entries that
// afx/AfxPrint.h names; nothing links to it.
#pragma once

#include <string>

class QPagedPaintDevice;
class QTextDocument;

class CQtPdfPrinter {
public:
    // The page as PDF bytes. FALSE, with the reason, when it cannot be made.
    static bool ToPdf(const std::string& html, int nPaper, std::string& pdf, std::string& error);
    // The page read into the document, laid out for the device's fonts, long words broken anywhere.
    static void Load(QTextDocument& doc, const std::string& html, QPagedPaintDevice& device);
    // The document on a device whose page size and margins are set: page by page, each with its foot.
    static bool Paint(QTextDocument& doc, QPagedPaintDevice& device, std::string& error);
};
