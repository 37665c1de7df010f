// A page given as rows (CPrintPage) laid out by our own code on A4 or Letter, with "Page N of M" at
// the foot of every page, and painted to PDF or to a printer. Every cell is measured once (its line
// breaks kept, the text's own wrap points first, anywhere else when a word is too long), the pages
// are counted before the first is painted, and a row too tall for a page goes on over the next;
// time and memory grow with the text and the pages. The desktop's print service uses it; the print
// library (AfxQtPrintEntries.cpp) gives it to a program that does not link Qt.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CPrintPage.h"

class QPagedPaintDevice;
class QPainter;

class CQtPdfPrinter {
public:
    // Before page nPage (from 0) of nPages is painted: FALSE calls the print off.
    using PageProc = std::function<bool(int nPage, int nPages)>;
    // Asked now and then while the page is measured: FALSE calls the print off.
    using GoOnProc = std::function<bool()>;

    // The most pages one print makes; a page that would take more is refused whole.
    static constexpr int kMaxPages = 100000;

    CQtPdfPrinter(const CPrintPage& page, QPagedPaintDevice& device);

    // The paper (DMPAPER_A4 or DMPAPER_LETTER) with the page's margins.
    static QPageLayout LayoutOf(int nPaper);
    // Receives the PDF in pieces, in order, as it is written.
    using WriteProc = std::function<void(const char* pData, size_t nSize)>;

    // The page as PDF bytes to fnWrite. FALSE, with the reason, when it cannot be made; what was
    // written by then is not a PDF.
    static bool ToPdf(const CPrintPage& page, int nPaper, const WriteProc& fnWrite, std::string& error);

    // Measures every cell and counts the pages. FALSE with the reason when the page cannot be
    // printed, FALSE with no reason when fnGoOn called it off.
    bool Measure(std::string& error, const GoOnProc& fnGoOn = {});
    int GetPageCount() const { return m_nPages; }
    // After Measure: the pages on the device, each with its foot. FALSE with the reason on a
    // failure, FALSE with no reason when fnPage called it off.
    bool Paint(std::string& error, const PageProc& fnPage = {});

private:
    enum BandKind : std::uint8_t { bandGap, bandLogo, bandText, bandHead, bandRow };
    enum FontKind : std::uint8_t { fontBody, fontBold, fontTitle, fontCount };

    // A line of a measured text: where it starts (UTF-16 units) and how wide it is.
    struct Line {
        std::uint32_t nStart = 0;
        float fWidth = 0;
    };
    // One thing in the page's order from the top: a gap, the logo, a line of text across the page,
    // the table's head, or one of its rows; a band of text lines may be broken between its lines.
    struct Band {
        BandKind kind = bandGap;
        FontKind font = fontBody;
        bool bRuleAbove = false;
        std::uint32_t nFirstCell = 0;
        std::uint32_t nLines = 0;   // the most of its cells'
        std::uint32_t nSource = 0;  // the row's number, or the line's in m_textLines
    };

    void AddBand(Band band, const std::vector<std::string_view>& texts);
    // Adds the text's lines and closes its cell; returns how many lines it took.
    std::uint32_t MeasureCell(std::string_view text, FontKind font, double dWidth);
    std::uint32_t FirstLine(size_t nCell) const { return m_cellLines[nCell]; }
    std::uint32_t LineCount(size_t nCell) const { return m_cellLines[nCell + 1] - m_cellLines[nCell]; }
    std::string_view TextOf(const Band& band, size_t nColumn) const;
    void AddLine(FontKind font, std::string_view line);
    void SetColumns();
    // Walks the bands down the pages: counts them, and paints them when pPainter is given.
    bool Walk(QPainter* pPainter, std::string& error, const PageProc& fnPage);
    void PaintBand(QPainter& painter, const Band& band, std::uint32_t nFirst, std::uint32_t nCount, double y);
    // Sets the painter's font only when it changes: each setting makes a font of its own.
    void UseFont(QPainter& painter, FontKind font);

    const CPrintPage& m_page;
    QPagedPaintDevice& m_device;
    QFont m_fonts[fontCount];
    std::vector<QFontMetricsF> m_metrics;  // of m_fonts on the device, made once
    int m_nPainterFont = -1;
    double m_dLineHeight[fontCount] = {};
    double m_dAscent[fontCount] = {};
    double m_dAverageChar[fontCount] = {};
    double m_dWidth = 0;
    double m_dBodyHeight = 0;
    double m_dFootHeight = 0;
    double m_dPad = 0;
    double m_dGap = 0;
    double m_dLogoHeight = 0;
    std::vector<double> m_columnLeft;
    std::vector<double> m_columnWidth;
    std::vector<Band> m_bands;
    // Cell i's lines are m_lines[m_cellLines[i]] up to m_lines[m_cellLines[i + 1]].
    std::vector<std::uint32_t> m_cellLines;
    std::vector<Line> m_lines;
    std::vector<std::string_view> m_textLines;
    QImage m_logo;
    int m_nPages = 0;
    int m_nHeadBand = -1;
};
