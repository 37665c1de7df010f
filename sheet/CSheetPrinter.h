// Prints the costing sheet of a list, with the document's profile, as aligned text, as CSV or as
// JSON (CSheetTextWriter, CSheetCsvWriter, CSheetJsonWriter). The output is formatted into one
// buffer and handed on in large chunks.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "model/CTallivexList.h"

class CSheetPrinter {
public:
    enum Format { formatText, formatCsv, formatJson };
    using Writer = std::function<void(std::string_view)>;

    static constexpr size_t kDefaultChunkSize = size_t{4} << 20;

    explicit CSheetPrinter(Writer writer, size_t nChunkSize = kDefaultChunkSize);

    // The items in index order, then the TOTAL, PROFIT MARGIN and SALES TAX rows.
    void Print(const CTallivexList& doc, Format format);
    static std::string ToString(const CTallivexList& doc, Format format);
    // "text", "csv" or "json".
    static BOOL ParseFormat(std::string_view name, Format& format);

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
