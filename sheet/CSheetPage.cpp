#include "sheet/CSheetPage.h"

#include <ctime>

#include "afx/AfxPrint.h"
#include "afx/CDisplayText.h"
#include "sheet/CAmountFormatter.h"
#include "sheet/CCostingSheet.h"
#include "sheet/CSheetCells.h"

namespace {

// The look of the page; the paper, its margins and its foot come before it. The attribute
// align="right" says the same as the class "num" to layouts that read no style sheet.
constexpr std::string_view kStyle =
    "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; margin: 0; }\n"
    "h1 { font-size: 16pt; margin: 0 0 2pt 0; }\n"
    "p.date { margin: 0 0 10pt 0; }\n"
    "table { border-collapse: collapse; width: 100%; }\n"
    "th, td { padding: 2pt 6pt; vertical-align: top; }\n"
    "th { text-align: left; border-bottom: 1pt solid #000; }\n"
    "td.name { white-space: pre-wrap; }\n"
    ".num { text-align: right; }\n"
    "td.sum, td.sumnum, td.total, td.totalnum { font-weight: bold; }\n"
    "td.sumnum, td.totalnum { text-align: right; }\n"
    "td.total, td.totalnum { border-top: 1pt solid #000; }\n";

constexpr std::string_view kNumberCell = "<td class=\"num\" align=\"right\">";
// The summary rows' cells: the first row of them with a rule above it.
constexpr std::string_view kSummaryCells[2][2] = {
    {"<td class=\"total\">", "<td class=\"totalnum\" align=\"right\">"},
    {"<td class=\"sum\">", "<td class=\"sumnum\" align=\"right\">"},
};

void AppendAmountCell(std::string& out, double d) {
    char buf[CAmountFormatter::kBufferSize];
    out += kNumberCell;
    out.append(buf, CAmountFormatter::FormatAmount(d, buf));
    out += "</td>";
}

void AppendTextCell(std::string& out, std::string_view open, std::string_view text) {
    out += open;
    CSheetPage::AppendEscaped(out, text);
    out += "</td>";
}

}  // namespace

// Going byte by byte is right for UTF-8, as the bytes of a longer sequence are all 0x80 or above
// and match no case. Text must pass through once only: "a<b" becomes "a&lt;b", and a second pass
// would make that "a&amp;lt;b".
void CSheetPage::AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
}

void CSheetPage::AppendHead(std::string& out, std::u16string_view title, short nPaper, std::string_view extraStyle) {
    std::string shownTitle;
    CDisplayText::AppendUtf8(shownTitle, title);
    out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendEscaped(out, shownTitle);
    out += "</title>\n<style>\n";
    out += kStyle;
    out += extraStyle;
    // Of its own: a layout that reads no page rules may drop the rest of a style sheet after one.
    out += "</style>\n<style>\n@page { size: ";
    out += nPaper == DMPAPER_LETTER ? "letter" : "A4";
    out += "; margin: 15mm;\n  @bottom-center { content: \"Page \" counter(page) \" of \" counter(pages); } }\n";
    out += "</style>\n</head>\n<body>\n";
}

std::string CSheetPage::Html(const CTallivexList& doc, std::u16string_view title, std::string_view date, short nPaper) {
    std::string out;
    AppendHead(out, title, nPaper, "");
    out += "<h1>";
    std::string shownTitle;
    CDisplayText::AppendUtf8(shownTitle, title);
    AppendEscaped(out, shownTitle);
    out += "</h1>\n<p class=\"date\">";
    AppendEscaped(out, date);
    out += "</p>\n<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>";
    for (int c = 0; c < 4; ++c) {
        // Material takes what the numbers leave, so a long name wraps rather than squeezing them.
        out += c == 0 ? "<th align=\"left\" width=\"55%\">" : "<th class=\"num\" align=\"right\" width=\"15%\">";
        out += CSheetCells::ColumnTitle(c);
        out += "</th>";
    }
    out += "</tr>\n</thead>\n<tbody>\n";

    double dTotal = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CTallivexList::ItemView item = doc.GetItemView(i);
        std::string name;
        CSheetCells::AppendShownName(name, item.strName);
        out += "<tr><td class=\"name\">";
        AppendEscaped(out, name);
        out += "</td>";
        AppendAmountCell(out, item.dPrice);
        AppendAmountCell(out, item.dQty);
        AppendAmountCell(out, item.dTotal);
        out += "</tr>\n";
        dTotal = CCostingSheet::AddItemTotal(dTotal, item.dTotal);
    }

    const CSheetCells::SummaryRows summary = CSheetCells::MakeSummaryRows(doc.m_profile, dTotal);
    for (int r = 0; r < 3; ++r) {
        out += "<tr>";
        for (int c = 0; c < 4; ++c) AppendTextCell(out, kSummaryCells[r == 0 ? 0 : 1][c == 0 ? 0 : 1], summary.cells[r][c]);
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</body>\n</html>\n";
    return out;
}

CPrintPage CSheetPage::Page(const CTallivexList& doc, std::u16string_view title, std::string_view date) {
    CPrintPage page;
    CDisplayText::AppendUtf8(page.m_strTitle, title);
    page.m_about.emplace_back(date);
    for (int c = 0; c < 4; ++c)
        page.m_columns.push_back({CSheetCells::ColumnTitle(c), c == 0 ? 55 : 25,
                                  c == 0 ? CPrintPage::alignLeft : CPrintPage::alignRight});
    const size_t nItems = static_cast<size_t>(doc.GetItemCount());
    page.ReserveRows(nItems + 3, nItems * 48);
    char amounts[3][CAmountFormatter::kBufferSize];
    std::string name;
    double dTotal = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CTallivexList::ItemView item = doc.GetItemView(i);
        name.clear();
        CSheetCells::AppendShownName(name, item.strName);
        page.AddRow({name, std::string_view(amounts[0], CAmountFormatter::FormatAmount(item.dPrice, amounts[0])),
                     std::string_view(amounts[1], CAmountFormatter::FormatAmount(item.dQty, amounts[1])),
                     std::string_view(amounts[2], CAmountFormatter::FormatAmount(item.dTotal, amounts[2]))});
        dTotal = CCostingSheet::AddItemTotal(dTotal, item.dTotal);
    }
    const CSheetCells::SummaryRows summary = CSheetCells::MakeSummaryRows(doc.m_profile, dTotal);
    for (int r = 0; r < 3; ++r) {
        const auto& cells = summary.cells[r];
        page.AddRow({cells[0], cells[1], cells[2], cells[3]},
                    static_cast<std::uint8_t>(CPrintPage::rowSummary | (r == 0 ? CPrintPage::rowRuleAbove : 0)));
    }
    return page;
}

std::string CSheetPage::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    char text[32] = "";
    // When the local time can't be had, the text stays empty and so does the page's date line.
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}
