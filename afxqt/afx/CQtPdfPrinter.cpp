#include "afx/CQtPdfPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "afx/AfxPrint.h"

namespace {

constexpr double kMarginMm = 15.0;
constexpr int kPdfResolution = 300;

// Qt's own notices (fonts, platform) are not the program's to print: they are dropped while the
// library works, and whatever handler the program had comes back after.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

class CQuietQt {
public:
    CQuietQt() : m_previous(qInstallMessageHandler(Quiet)) {}
    ~CQuietQt() { qInstallMessageHandler(m_previous); }
    CQuietQt(const CQuietQt&) = delete;
    CQuietQt& operator=(const CQuietQt&) = delete;

private:
    QtMessageHandler m_previous;
};

// A Qt application for the fonts, made for the call when the program runs none: on the offscreen
// platform, so that no display is needed.
class CFontApplication {
public:
    CFontApplication() {
        if (QCoreApplication::instance()) return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

private:
    char m_name[8] = "afx";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QGuiApplication> m_app;
};

}  // namespace

QPageLayout CQtPdfPrinter::LayoutOf(int nPaper) {
    return QPageLayout(QPageSize(nPaper == DMPAPER_LETTER ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

void CQtPdfPrinter::Load(QTextDocument& doc, const std::string& html, QPagedPaintDevice& device) {
    doc.documentLayout()->setPaintDevice(&device);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(option);
    doc.setDocumentMargin(0);
    doc.setHtml(QString::fromUtf8(html.data(), static_cast<qsizetype>(html.size())));
}

bool CQtPdfPrinter::Paint(QTextDocument& doc, QPagedPaintDevice& device, std::string& error, const PageProc& fnPage) {
    // The body of a page, in the device's units (the painter starts at its top left corner); the
    // foot takes two lines of the body's font at the bottom. The whole page is laid out before the
    // device is begun on, so that a print called off before its first page leaves nothing.
    const qreal footHeight = 2.0 * QFontMetricsF(doc.defaultFont(), &device).height();
    const QSizeF body(device.width(), std::max<qreal>(device.height() - footHeight, device.height() / 2.0));
    doc.setPageSize(body);
    const int pages = doc.pageCount();
    if (fnPage && !fnPage(0, pages)) return false;
    QPainter painter;
    if (!painter.begin(&device)) {
        error = "the page cannot be painted";
        return false;
    }
    painter.setFont(doc.defaultFont());
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && fnPage && !fnPage(p, pages)) return false;
        if (p > 0 && !device.newPage()) {
            error = "a new page cannot be started";
            return false;
        }
        const QRectF shown(0, p * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0, -shown.top());
        doc.drawContents(&painter, shown);
        painter.restore();
        painter.drawText(QRectF(0, body.height(), body.width(), footHeight), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages));
    }
    return painter.end();
}

bool CQtPdfPrinter::ToPdf(const std::string& html, int nPaper, std::string& pdf, std::string& error) {
    const CQuietQt quiet;
    const CFontApplication app;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(LayoutOf(nPaper));
        writer.setResolution(kPdfResolution);
        QTextDocument doc;
        Load(doc, html, writer);
        writer.setTitle(doc.metaInformation(QTextDocument::DocumentTitle));
        if (!Paint(doc, writer, error)) return false;
    }
    pdf.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return true;
}
