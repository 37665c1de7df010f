// The batch sheet of a list file, printed straight from the file with no document: a first pass
// checks every record and takes the subtotal in index order (and, for text, the column widths),
// so that a damaged file prints nothing; then the rows are formatted block by block and written
// as they come. Above a size the blocks are formatted on several threads, and still written in
// order. The bytes are those of CSheetPrinter on the loaded document.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CString.h"
#include "model/CProfile.h"
#include "sheet/CSheetPrinter.h"

class CListFileBlocks;
class CWorkerPool;

class CSheetStream {
public:
    using Writer = CSheetPrinter::Writer;

    static constexpr size_t kBlockBytes = size_t{512} << 10;
    // Smaller files are formatted on one thread: below this (about 25,000 items of ordinary
    // names) the threads gain nothing measurable over the start of the process itself.
    static constexpr ULONGLONG kParallelBytes = ULONGLONG{2} << 20;
    static constexpr int kMaxJobs = 64;

    CSheetStream(Writer writer, int nJobs);

    // The processors this process may run on, at most 8.
    static int DefaultJobs();

    // Opens and prints the list file. Whatever stops it (the file cannot be opened or read, a
    // damaged record) is thrown as the framework's exception, before anything is written when the
    // file is damaged.
    void Print(const CString& strPath, const CProfile& profile, CSheetPrinter::Format format);

    // Smaller blocks and a lower threshold, for the tests to reach every path on small lists.
    size_t m_nBlockBytes = kBlockBytes;
    ULONGLONG m_nParallelBytes = kParallelBytes;

private:
    struct Slot;
    // One walk over the blocks of the file: produce each (on this thread), work on it (on the
    // workers), then consume it on this thread in the order of the blocks.
    template <typename Produce, typename Work, typename Consume>
    void Pass(CWorkerPool& pool, std::vector<std::unique_ptr<Slot>>& slots, Produce produce, Work work, Consume consume);
    void Write(std::string_view text);
    void Flush();

    Writer m_writer;
    int m_nJobs;
    std::string m_strPending;
};
