// Prints the costing sheet of a list, with the document's profile, as aligned text, as CSV or as
// JSON. The output is formatted into one buffer and handed on in large chunks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/CProfile.h"
#include "model/CTallivexList.h"

class CSheetPrinter {
public:
    enum Format { formatText, formatCsv, formatJson };
    using Writer = std::function<void(std::string_view)>;

    static constexpr size_t kDefaultChunkSize = size_t{4} << 20;
    // Text: no column is padded wider than this; a wider cell is printed whole and moves the rest of its row.
    static constexpr int kMaxColumnWidth = 48;

    explicit CSheetPrinter(Writer writer, size_t nChunkSize = kDefaultChunkSize);

    // The items in index order, then the TOTAL, PROFIT MARGIN and SALES TAX rows.
    void Print(const CTallivexList& doc, Format format);
    static std::string ToString(const CTallivexList& doc, Format format);
    // "text", "csv" or "json".
    static BOOL ParseFormat(std::string_view name, Format& format);

    // One item's cells as its rows are made from them; the name is viewed, not copied.
    // A row's item, its name where the list or the file's block keeps it.
    using Item = CTallivexList::ItemView;
    // The name as the table shows it, in UTF-8, every control and invisible character a visible
    // symbol; returns its width in columns.
    static int AppendShownName(std::string& out, std::u16string_view name);
    // CSV cells as the sheet writes them: a name as the table shows it, marked and quoted so that
    // a spreadsheet never takes it for a formula; any other text quoted where RFC 4180 needs it.
    static void AppendCsvName(std::string& out, std::u16string_view name);
    static void AppendCsvCell(std::string& out, std::string_view text);

    // The pieces each format is made of, in the order they are printed: what comes before the
    // item rows, one item's row, and what follows them from the subtotal and the profile. Print
    // and the streaming sheet (CSheetStream) are both made of these, so their bytes are the same.
    // Text: the widths start from the titles, take in every item's name (NameWidth) and amounts
    // (FormatAmount's length), then the summary rows, and end capped at kMaxColumnWidth.
    static void StartTextWidths(int widths[4]);
    static int NameWidth(std::u16string_view name);
    static void FinishTextWidths(int widths[4], const CProfile& profile, double dTotal);
    static void AppendTextHead(std::string& out, const int widths[4]);
    static void AppendTextItem(std::string& out, const int widths[4], const Item& item);
    static void AppendTextTail(std::string& out, const int widths[4], const CProfile& profile, double dTotal);
    static void AppendCsvHead(std::string& out);
    static void AppendCsvItem(std::string& out, const Item& item);
    static void AppendCsvTail(std::string& out, const CProfile& profile, double dTotal);
    // JSON: the head, "items" (bFirst for item 0), the profile between the items and the rows
    // (bAnyItems: the list has items), the rows of the items, then the summary rows.
    static void AppendJsonHead(std::string& out);
    static void AppendJsonItem(std::string& out, const Item& item, bool bFirst);
    static void AppendJsonMiddle(std::string& out, const CProfile& profile, bool bAnyItems);
    static void AppendJsonItemRow(std::string& out, const Item& item);
    static void AppendJsonTail(std::string& out, const CProfile& profile, double dTotal);

private:
    void PrintText(const CTallivexList& doc);
    void PrintCsv(const CTallivexList& doc);
    void PrintJson(const CTallivexList& doc);
    void FlushIfFull();
    void Flush();

    Writer m_writer;
    size_t m_nChunkSize;
    std::string m_strOut;
};
