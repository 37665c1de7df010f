#include "afx/CQtPdfPrinter.h"

#include <QIODevice>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "afx/AfxPrint.h"

namespace {

constexpr double kMarginMm = 15.0;
constexpr int kPdfResolution = 300;
constexpr double kBodyPt = 10.0;
constexpr double kTitlePt = 16.0;
constexpr double kPadPt = 3.0;
constexpr double kGapPt = 10.0;
constexpr double kLogoMm = 16.0;
// A text at most this long that fits its width is measured whole, as one line.
constexpr qsizetype kOneLineChars = 256;
// A text whose characters at the font's average width would take over this many times its width is
// broken into lines at once, not first measured whole (which would shape it twice).
constexpr double kBreakAtOnceRatio = 1.5;
// A longer text is broken a piece at a time, so that the work grows with its length.
constexpr qsizetype kPieceChars = 1024;
constexpr size_t kGoOnEvery = 512;

// Qt's own notices (fonts, platform) are not the program's to print: they are dropped while the
// library works, and whatever handler the program had comes back after.
void Quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Qt ends the program after a fatal message, so this one is still written out, as the last
    // word on the cause.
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
        // An application that already runs is used and left alone, as Qt allows only one at a
        // time.
        if (QCoreApplication::instance()) return;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    }

private:
    // Qt keeps references to the argument count and array for the application's whole life. They
    // are declared before m_app so that they are destroyed after it, and the name comes before the
    // array that points to it.
    char m_name[8] = "afx";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QGuiApplication> m_app;
};

// A device that hands every write on as it comes, so that the PDF is never held whole here.
class CWriteDevice : public QIODevice {
public:
    explicit CWriteDevice(const CQtPdfPrinter::WriteProc& fnWrite) : m_fnWrite(fnWrite) {}
    bool isSequential() const override { return true; }
    qint64 Written() const { return m_nWritten; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* pData, qint64 nSize) override {
        m_fnWrite(pData, static_cast<size_t>(nSize));
        m_nWritten += nSize;
        return nSize;
    }

private:
    const CQtPdfPrinter::WriteProc& m_fnWrite;
    qint64 m_nWritten = 0;
};

QString ToQString(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

}  // namespace

CQtPdfPrinter::CQtPdfPrinter(const CPrintPage& page, QPagedPaintDevice& device) : m_page(page), m_device(device) {}

QPageLayout CQtPdfPrinter::LayoutOf(int nPaper) {
    return QPageLayout(QPageSize(nPaper == DMPAPER_LETTER ? QPageSize::Letter : QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

std::uint32_t CQtPdfPrinter::MeasureCell(std::string_view text, FontKind font, double dWidth) {
    const size_t first = m_lines.size();
    const QString s = ToQString(text);
    if (s.size() <= kOneLineChars && static_cast<double>(s.size()) * m_dAverageChar[font] <= kBreakAtOnceRatio * dWidth) {
        const qreal w = m_metrics[font].horizontalAdvance(s);
        if (w <= dWidth) {
            m_lines.push_back({0, static_cast<float>(w)});
            m_cellLines.push_back(static_cast<std::uint32_t>(m_lines.size()));
            return 1;
        }
    }
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (qsizetype at = 0; at < s.size();) {
        qsizetype n = std::min(kPieceChars, s.size() - at);
        if (at + n < s.size() && s.at(at + n - 1).isHighSurrogate()) --n;
        const bool last = at + n >= s.size();
        QTextLayout layout(s.mid(at, n), m_fonts[font], &m_device);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(std::max<qreal>(dWidth, 1.0));
        layout.endLayout();
        // The piece's last line may go on in the next piece: it is broken again with it.
        int keep = layout.lineCount();
        if (!last && keep > 1) --keep;
        for (int i = 0; i < keep; ++i) {
            const QTextLine line = layout.lineAt(i);
            m_lines.push_back({static_cast<std::uint32_t>(at + line.textStart()), static_cast<float>(line.naturalTextWidth())});
        }
        const qsizetype next = !last && layout.lineCount() > 1 ? layout.lineAt(keep).textStart() : n;
        at += std::max<qsizetype>(next, 1);
    }
    if (m_lines.size() == first) m_lines.push_back({});
    m_cellLines.push_back(static_cast<std::uint32_t>(m_lines.size()));
    return static_cast<std::uint32_t>(m_lines.size() - first);
}

std::string_view CQtPdfPrinter::TextOf(const Band& band, size_t nColumn) const {
    switch (band.kind) {
    case bandText: return m_textLines[band.nSource];
    case bandHead: return m_page.m_columns[nColumn].strHead;
    case bandRow: return m_page.GetCell(band.nSource, nColumn);
    default: return {};
    }
}

void CQtPdfPrinter::AddLine(FontKind font, std::string_view line) {
    Band band{bandText, font};
    band.nSource = static_cast<std::uint32_t>(m_textLines.size());
    m_textLines.push_back(line);
    AddBand(band, {line});
}

void CQtPdfPrinter::AddBand(Band band, const std::vector<std::string_view>& texts) {
    band.nFirstCell = static_cast<std::uint32_t>(m_cellLines.size() - 1);
    const bool across = band.kind == bandText;
    for (size_t c = 0; c < texts.size(); ++c) {
        const double width = across ? m_dWidth : m_columnWidth[c] - 2 * m_dPad;
        band.nLines = std::max(band.nLines, MeasureCell(texts[c], band.font, width));
    }
    m_bands.push_back(band);
}

void CQtPdfPrinter::SetColumns() {
    // A right-aligned column takes what its widest cell needs, estimated from its length in
    // digits, up to its share; the left-aligned ones share what is left.
    const size_t n = m_page.m_columns.size();
    const QFontMetricsF& bold = m_metrics[fontBold];
    const double digit = bold.horizontalAdvance(QLatin1Char('0'));
    std::vector<size_t> longest(n, 0);
    for (size_t r = 0; r < m_page.GetRowCount(); ++r)
        for (size_t c = 0; c < n; ++c) longest[c] = std::max(longest[c], m_page.GetCell(r, c).size());
    m_columnWidth.assign(n, 0.0);
    double left = m_dWidth;
    int shares = 0;
    for (size_t c = 0; c < n; ++c) {
        const CPrintPage::Column& column = m_page.m_columns[c];
        if (column.align != CPrintPage::alignRight) {
            shares += std::max(column.nWidthPercent, 1);
            continue;
        }
        const double most = m_dWidth * column.nWidthPercent / 100.0;
        const double need = std::max(bold.horizontalAdvance(ToQString(column.strHead)), digit * (static_cast<double>(longest[c]) + 1));
        m_columnWidth[c] = std::min(most, need + 2 * m_dPad);
        left -= m_columnWidth[c];
    }
    for (size_t c = 0; c < n; ++c)
        if (m_page.m_columns[c].align != CPrintPage::alignRight)
            m_columnWidth[c] = std::max(left, 0.0) * std::max(m_page.m_columns[c].nWidthPercent, 1) / std::max(shares, 1);
    m_columnLeft.assign(n, 0.0);
    for (size_t c = 1; c < n; ++c) m_columnLeft[c] = m_columnLeft[c - 1] + m_columnWidth[c - 1];
}

bool CQtPdfPrinter::Measure(std::string& error, const GoOnProc& fnGoOn) {
    const double dpi = m_device.logicalDpiY();
    const double pt = dpi / 72.0;
    const double sizes[fontCount] = {kBodyPt, kBodyPt, kTitlePt};
    m_metrics.clear();
    m_metrics.reserve(fontCount);
    for (int f = 0; f < fontCount; ++f) {
        m_fonts[f] = QFont(QStringLiteral("DejaVu Sans"));
        m_fonts[f].setPointSizeF(sizes[f]);
        m_fonts[f].setBold(f != fontBody);
        const QFontMetricsF& metrics = m_metrics.emplace_back(m_fonts[f], &m_device);
        m_dLineHeight[f] = metrics.lineSpacing();
        m_dAscent[f] = metrics.ascent();
        m_dAverageChar[f] = metrics.averageCharWidth();
    }
    m_dPad = kPadPt * pt;
    m_dWidth = m_device.width();
    m_dFootHeight = 2.0 * m_dLineHeight[fontBody];
    m_dBodyHeight = m_device.height() - m_dFootHeight;
    if (m_dWidth < 1 || m_dBodyHeight < 4 * m_dLineHeight[fontTitle] || m_page.m_columns.empty()) {
        error = "the page has no room for the table";
        return false;
    }
    SetColumns();

    m_bands.clear();
    m_cellLines.assign(1, 0);
    m_lines.clear();
    m_dGap = kGapPt * pt;
    m_dLogoHeight = kLogoMm / 25.4 * dpi;
    if (!m_page.m_strLogo.empty() &&
        m_logo.loadFromData(reinterpret_cast<const uchar*>(m_page.m_strLogo.data()), static_cast<int>(m_page.m_strLogo.size())) &&
        m_logo.height() > 0)
        m_bands.push_back({bandLogo});
    m_textLines.clear();
    for (const std::string& line : m_page.m_lead) AddLine(fontBody, line);
    if (!m_page.m_lead.empty() || !m_logo.isNull()) m_bands.push_back({bandGap});
    AddLine(fontTitle, m_page.m_strTitle);
    for (const std::string& line : m_page.m_about) AddLine(fontBody, line);
    m_bands.push_back({bandGap});
    std::vector<std::string_view> texts;
    for (const CPrintPage::Column& column : m_page.m_columns) texts.push_back(column.strHead);
    m_nHeadBand = static_cast<int>(m_bands.size());
    AddBand({bandHead, fontBold}, texts);
    const size_t nRows = m_page.GetRowCount();
    m_bands.reserve(m_bands.size() + nRows + m_page.m_foot.size() + 1);
    m_cellLines.reserve(m_cellLines.size() + nRows * texts.size() + m_page.m_foot.size());
    m_lines.reserve(m_cellLines.capacity());
    for (size_t r = 0; r < nRows; ++r) {
        if (fnGoOn && r % kGoOnEvery == 0 && !fnGoOn()) return false;
        const std::uint8_t flags = m_page.GetRowFlags(r);
        for (size_t c = 0; c < texts.size(); ++c) texts[c] = m_page.GetCell(r, c);
        Band band{bandRow, (flags & CPrintPage::rowSummary) ? fontBold : fontBody, (flags & CPrintPage::rowRuleAbove) != 0};
        band.nSource = static_cast<std::uint32_t>(r);
        AddBand(band, texts);
    }
    if (!m_page.m_foot.empty()) m_bands.push_back({bandGap});
    for (const std::string& line : m_page.m_foot) AddLine(fontBody, line);
    if (fnGoOn && !fnGoOn()) return false;
    return Walk(nullptr, error, {});
}

void CQtPdfPrinter::PaintBand(QPainter& painter, const Band& band, std::uint32_t nFirst, std::uint32_t nCount, double y) {
    if (band.kind == bandLogo) {
        const double h = m_dLogoHeight;
        const double w = std::min(m_dWidth, h * m_logo.width() / m_logo.height());
        painter.drawImage(QRectF(0, y, w, h), m_logo);
        return;
    }
    const bool table = band.kind == bandHead || band.kind == bandRow;
    const double lineHeight = m_dLineHeight[band.font];
    UseFont(painter, band.font);
    const double top = table ? y + m_dPad : y;
    const size_t nCells = table ? m_columnWidth.size() : 1;
    for (size_t c = 0; c < nCells; ++c) {
        const size_t cell = band.nFirstCell + c;
        const std::uint32_t nLines = LineCount(cell);
        if (nFirst >= nLines) continue;
        const Line* lines = &m_lines[FirstLine(cell)];
        const QString text = ToQString(TextOf(band, c));
        const bool right = table && m_page.m_columns[c].align == CPrintPage::alignRight;
        const double left = table ? m_columnLeft[c] + m_dPad : 0.0;
        const double width = table ? m_columnWidth[c] - 2 * m_dPad : m_dWidth;
        const std::uint32_t end = std::min(nLines, nFirst + nCount);
        for (std::uint32_t l = nFirst; l < end; ++l) {
            const std::uint32_t at = lines[l].nStart;
            const std::uint32_t next = l + 1 < nLines ? lines[l + 1].nStart : static_cast<std::uint32_t>(text.size());
            const double x = right ? left + width - static_cast<double>(lines[l].fWidth) : left;
            painter.drawText(QPointF(x, top + (l - nFirst) * lineHeight + m_dAscent[band.font]), text.mid(at, next - at));
        }
    }
    if (table && (band.bRuleAbove || band.kind == bandHead)) {
        const double ruleY = band.kind == bandHead ? y + 2 * m_dPad + nCount * lineHeight : y;
        painter.drawLine(QPointF(0, ruleY), QPointF(m_dWidth, ruleY));
    }
}

void CQtPdfPrinter::UseFont(QPainter& painter, FontKind font) {
    if (m_nPainterFont == font) return;
    painter.setFont(m_fonts[font]);
    m_nPainterFont = font;
}

bool CQtPdfPrinter::Walk(QPainter* pPainter, std::string& error, const PageProc& fnPage) {
    int page = 0;
    double y = 0;
    double pageTop = 0;  // where the first band of a page starts: under the repeated head
    bool inTable = false;
    const auto headHeight = [this] { return m_dLineHeight[fontBold] * m_bands[static_cast<size_t>(m_nHeadBand)].nLines + 2 * m_dPad; };
    const auto footOf = [&](int p) {
        if (!pPainter) return;
        UseFont(*pPainter, fontBody);
        pPainter->drawText(QRectF(0, m_dBodyHeight, m_dWidth, m_dFootHeight), Qt::AlignHCenter | Qt::AlignBottom,
                           QStringLiteral("Page %1 of %2").arg(p + 1).arg(m_nPages));
    };
    const auto newPage = [&]() -> bool {
        footOf(page);
        if (++page >= kMaxPages) {
            error = "the page would take more than " + std::to_string(kMaxPages) + " pages";
            return false;
        }
        if (pPainter) {
            if (fnPage && !fnPage(page, m_nPages)) return false;
            if (!m_device.newPage()) {
                error = "a new page cannot be started";
                return false;
            }
        }
        y = 0;
        if (inTable) {
            if (pPainter) PaintBand(*pPainter, m_bands[static_cast<size_t>(m_nHeadBand)], 0, UINT32_MAX, 0);
            y = headHeight();
        }
        pageTop = y;
        return true;
    };
    for (size_t b = 0; b < m_bands.size(); ++b) {
        const Band& band = m_bands[b];
        if (band.kind == bandGap) {
            if (y > pageTop) y += m_dGap;
            continue;
        }
        if (band.kind == bandLogo) {
            if (pPainter) PaintBand(*pPainter, band, 0, 0, y);
            y += m_dLogoHeight;
            continue;
        }
        const bool table = band.kind == bandHead || band.kind == bandRow;
        if (band.kind == bandText && inTable) inTable = false;
        const double pad = table ? 2 * m_dPad : 0.0;
        const double lineHeight = m_dLineHeight[band.font];
        const auto fitting = [&](double from) { return static_cast<std::uint32_t>(std::max(0.0, std::floor((m_dBodyHeight - from - pad) / lineHeight))); };
        const std::uint32_t perPage = std::max<std::uint32_t>(fitting(inTable || band.kind == bandHead ? headHeight() : 0.0), 1);
        for (std::uint32_t l = 0; l < band.nLines;) {
            const std::uint32_t rest = band.nLines - l;
            std::uint32_t fit = fitting(y);
            // A band of a few lines that a fresh page would hold whole is not broken; a taller one
            // goes on from where it is.
            if (y > pageTop && (fit == 0 || (rest > fit && rest <= std::max<std::uint32_t>(perPage / 4, 1)))) {
                if (!newPage()) return false;
                continue;
            }
            fit = std::max<std::uint32_t>(fit, 1);
            const std::uint32_t take = std::min(fit, rest);
            if (pPainter) PaintBand(*pPainter, band, l, take, y);
            y += take * lineHeight + pad;
            l += take;
            if (l < band.nLines && !newPage()) return false;
        }
        if (band.kind == bandHead) inTable = true;
    }
    footOf(page);
    if (!pPainter) m_nPages = page + 1;
    return true;
}

bool CQtPdfPrinter::Paint(std::string& error, const PageProc& fnPage) {
    if (fnPage && !fnPage(0, m_nPages)) return false;
    QPainter painter;
    m_nPainterFont = -1;
    if (!painter.begin(&m_device)) {
        error = "the page cannot be painted";
        return false;
    }
    const bool painted = Walk(&painter, error, fnPage);
    return painter.end() && painted;
}

bool CQtPdfPrinter::ToPdf(const CPrintPage& page, int nPaper, const WriteProc& fnWrite, std::string& error) {
    const CQuietQt quiet;
    const CFontApplication app;
    CWriteDevice device(fnWrite);
    device.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&device);
        writer.setPageLayout(LayoutOf(nPaper));
        writer.setResolution(kPdfResolution);
        writer.setTitle(ToQString(page.m_strTitle));
        CQtPdfPrinter printer(page, writer);
        if (!printer.Measure(error) || !printer.Paint(error)) {
            if (error.empty()) error = "the PDF could not be made";
            return false;
        }
    }
    if (device.Written() == 0) {
        error = "the PDF could not be written";
        return false;
    }
    return true;
}
