#include "sheet/CSheetStream.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "sheet/CListFileBlocks.h"
#include "sheet/CSheetCsvWriter.h"
#include "sheet/CSheetJsonWriter.h"
#include "sheet/CSheetTextWriter.h"
#include "sheet/CWorkerPool.h"

namespace {

// Output smaller than this is gathered before it is written, so that a short sheet is one write.
constexpr size_t kSmallWrite = size_t{64} << 10;

// The widest amount of a column, found without formatting every amount: the text of a finite
// amount grows with its magnitude, so the widest is that of the largest magnitude of either sign.
// Infinities and NaN are measured as they come.
struct WidestAmount {
    double dPositive = -1.0;  // the largest magnitude with the sign bit clear; -1: none yet
    double dNegative = -1.0;  // the same with the sign bit set
    int nOther = 0;

    void Take(double d) {
        if (!std::isfinite(d)) {
            nOther = std::max(nOther, CSheetTextWriter::AmountWidth(d));
        } else if (std::signbit(d)) {
            dNegative = std::max(dNegative, -d);
        } else {
            dPositive = std::max(dPositive, d);
        }
    }
    void Take(const WidestAmount& other) {
        dPositive = std::max(dPositive, other.dPositive);
        dNegative = std::max(dNegative, other.dNegative);
        nOther = std::max(nOther, other.nOther);
    }
    int Width() const {
        int w = nOther;
        if (dPositive >= 0.0) w = std::max(w, CSheetTextWriter::AmountWidth(dPositive));
        if (dNegative >= 0.0) w = std::max(w, CSheetTextWriter::AmountWidth(-dNegative));
        return w;
    }
};

// What the text columns need of a block: its widest name and amounts.
struct BlockWidths {
    int nName = 0;
    WidestAmount amounts[3];  // price, quantity, total

    void Take(const BlockWidths& other) {
        nName = std::max(nName, other.nName);
        for (int c = 0; c < 3; ++c) amounts[c].Take(other.amounts[c]);
    }
};

CTallivexList::ItemView ItemOf(const CListFileBlocks::Record& r, std::u16string& units) {
    return {CListFileBlocks::NameOf(r, units), r.dPrice, r.dQty, r.dWidth, r.dHeight, r.dTotal};
}

// The most columns the record's name can take: a unit below U+1100 takes at most one, any other
// unit at most two (CDisplayText's widths, held to that by the tests); read from the record's bytes,
// so that a name that cannot be the widest is never decoded. A narrow unit from 80 to 9F stands
// for a character above U+1100 (the euro sign and its neighbours in Windows-1252).
size_t NameWidthBound(const CListFileBlocks::Record& r) {
    size_t wide = 0;
    if (r.nCharSize == 1) {
        for (size_t i = 0; i < r.nUnits; ++i) wide += static_cast<size_t>(static_cast<unsigned>(r.pName[i]) - 0x80u < 0x20u);
    } else {
        for (size_t i = 0; i < r.nUnits; ++i) wide += static_cast<size_t>(r.pName[2 * i + 1] >= 0x11);
    }
    return r.nUnits + wide;
}

// Calls fn for every record of the block, in order, with its index in the list.
template <typename Fn>
void ForEachRecord(const CListFileBlocks::Block& block, Fn fn) {
    const BYTE* p = block.pBytes.get();
    const BYTE* end = p + block.nSize;
    ULONGLONG index = block.nFirstRecord;
    CListFileBlocks::Record record;
    while (p < end) {
        p += CListFileBlocks::ReadRecord(p, record);
        fn(record, index++);
    }
}

}  // namespace

// A block on its way: read by the main thread, formatted (or measured) by a worker, written by
// the main thread in the order the blocks were read.
struct CSheetStream::Slot {
    CListFileBlocks::Block block;
    const CListFileBlocks::Block* pFirstPass = nullptr;  // the later passes: where the block lies
    std::string out;
    BlockWidths widths;
    std::future<void> done;
};

CSheetStream::CSheetStream(Writer writer, int nJobs)
    : m_writer(std::move(writer)), m_nJobs(std::clamp(nJobs, 1, kMaxJobs)) {}

int CSheetStream::DefaultJobs() {
    int n = 0;
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
    if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(n, 1, 8);
}

void CSheetStream::Write(std::string_view text) {
    if (m_strPending.size() + text.size() <= kSmallWrite) {
        m_strPending.append(text);
        return;
    }
    if (!m_strPending.empty()) {
        m_writer(m_strPending);
        m_strPending.clear();
    }
    m_writer(text);
}

void CSheetStream::Flush() {
    if (m_strPending.empty()) return;
    m_writer(m_strPending);
    m_strPending.clear();
}

template <typename Produce, typename Work, typename Consume>
void CSheetStream::Pass(CWorkerPool& pool, std::vector<std::unique_ptr<Slot>>& slots, Produce produce, Work work,
                        Consume consume) {
    // Whatever leaves this pass, no worker still holds one of its blocks.
    struct Waiter {
        std::vector<std::unique_ptr<Slot>>& slots;
        ~Waiter() {
            for (auto& s : slots)
                if (s->done.valid()) s->done.wait();
        }
    } waiter{slots};
    const size_t n = slots.size();
    size_t first = 0, busy = 0;
    auto finishFirst = [&] {
        Slot& s = *slots[first];
        s.done.get();
        consume(s);
        first = (first + 1) % n;
        --busy;
    };
    for (;;) {
        if (busy == n) finishFirst();
        Slot& s = *slots[(first + busy) % n];
        if (!produce(s)) break;
        s.done = pool.Submit([&work, &s] { work(s); });
        ++busy;
    }
    while (busy > 0) finishFirst();
}

void CSheetStream::Print(const CString& strPath, const CProfile& profile, CSheetPrinter::Format format) {
    CFile file;
    CFileException error;
    if (!file.Open(strPath, CFile::modeRead, &error)) throw error;
    CListFileBlocks blocks(file, m_nBlockBytes);
    const bool parallel = m_nJobs > 1 && file.GetLength() >= m_nParallelBytes;

    std::vector<std::unique_ptr<Slot>> slots;
    CWorkerPool pool(parallel ? m_nJobs : 0);
    slots.resize(pool.GetThreadCount() > 0 ? 2 * static_cast<size_t>(pool.GetThreadCount()) : 1);
    for (auto& s : slots) s = std::make_unique<Slot>();

    // First pass: every record checked, the subtotal in index order, and for text the widths.
    // Where each block lies is kept (a few hundred of them at a million items), so that the later
    // passes are read by the workers themselves.
    std::vector<CListFileBlocks::Block> extents;
    auto next = [&blocks, &extents](CListFileBlocks::Block& block) {
        if (!blocks.Next(block)) return false;
        CListFileBlocks::Block& e = extents.emplace_back();
        e.nFirstRecord = block.nFirstRecord;
        e.extent = block.extent;
        return true;
    };
    int widths[4];
    CSheetTextWriter::StartWidths(widths);
    if (format == CSheetPrinter::formatText) {
        BlockWidths widest;
        std::atomic<int> nameWidest{0};  // once a name fills its column, no other needs measuring
        auto measure = [&nameWidest](Slot& s) {
            BlockWidths w;
            std::u16string units;
            ForEachRecord(s.block, [&](const CListFileBlocks::Record& r, ULONGLONG) {
                if (w.nName < CSheetTextWriter::kMaxColumnWidth &&
                    nameWidest.load(std::memory_order_relaxed) < CSheetTextWriter::kMaxColumnWidth &&
                    NameWidthBound(r) > static_cast<size_t>(w.nName))
                    w.nName = std::max(w.nName, CSheetTextWriter::NameWidth(CListFileBlocks::NameOf(r, units)));
                w.amounts[0].Take(r.dPrice);
                w.amounts[1].Take(r.dQty);
                w.amounts[2].Take(r.dTotal);
            });
            if (w.nName >= CSheetTextWriter::kMaxColumnWidth) nameWidest.store(w.nName, std::memory_order_relaxed);
            s.widths = w;
        };
        auto take = [&widest](Slot& s) { widest.Take(s.widths); };
        if (pool.GetThreadCount() == 0) {
            Pass(pool, slots, [&next](Slot& s) { return next(s.block); }, measure, take);
        } else {
            // The main thread checks the file through one block that stays in its cache, as for the
            // other formats; the workers read each block it found again, as the later passes do,
            // and measure it. Handing them the block it read was slower than reading it twice.
            CListFileBlocks::Block reading;
            Pass(
                pool, slots,
                [&next, &reading](Slot& s) {
                    if (!next(reading)) return false;
                    s.block.nFirstRecord = reading.nFirstRecord;
                    s.block.extent = reading.extent;
                    return true;
                },
                [&measure, &file](Slot& s) {
                    const CListFileBlocks::Extent extent = s.block.extent;
                    CListFileBlocks::ReadAgain(file, extent, s.block.nFirstRecord, s.block);
                    measure(s);
                },
                take);
        }
        widths[0] = std::max(widths[0], widest.nName);
        for (int c = 0; c < 3; ++c) widths[c + 1] = std::max(widths[c + 1], widest.amounts[c].Width());
    } else {
        CListFileBlocks::Block& reading = slots[0]->block;
        while (next(reading)) {
        }
    }
    const ULONGLONG count = blocks.GetRecordCount();
    const double dTotal = blocks.GetTotal();

    // The later passes read each block again where the first found it, on the worker that formats
    // it. Should the file have been changed in place meanwhile, the sheet is cut short with a
    // failure rather than ending with rows that do not add up.
    auto write = [this](Slot& s) { Write(s.out); };
    auto rows = [&](auto appendItem) {
        size_t k = 0;
        Pass(
            pool, slots,
            [&extents, &k](Slot& s) {
                if (k == extents.size()) return false;
                s.pFirstPass = &extents[k++];
                return true;
            },
            [&appendItem, &file](Slot& s) {
                CListFileBlocks::ReadAgain(file, s.pFirstPass->extent, s.pFirstPass->nFirstRecord, s.block);
                s.out.clear();
                std::u16string units;
                ForEachRecord(s.block, [&](const CListFileBlocks::Record& r, ULONGLONG index) {
                    appendItem(s.out, ItemOf(r, units), index);
                });
            },
            write);
    };
    std::string out;
    switch (format) {
    case CSheetPrinter::formatCsv:
        CSheetCsvWriter::AppendHead(out);
        Write(out);
        rows([](std::string& o, const CTallivexList::ItemView& item, ULONGLONG) { CSheetCsvWriter::AppendItem(o, item); });
        out.clear();
        CSheetCsvWriter::AppendTail(out, profile, dTotal);
        break;
    case CSheetPrinter::formatJson:
        CSheetJsonWriter::AppendHead(out);
        Write(out);
        rows([](std::string& o, const CTallivexList::ItemView& item, ULONGLONG index) {
            CSheetJsonWriter::AppendItem(o, item, index == 0);
        });
        out.clear();
        CSheetJsonWriter::AppendMiddle(out, profile, count > 0);
        Write(out);
        rows([](std::string& o, const CTallivexList::ItemView& item, ULONGLONG) { CSheetJsonWriter::AppendItemRow(o, item); });
        out.clear();
        CSheetJsonWriter::AppendTail(out, profile, dTotal);
        break;
    default:
        CSheetTextWriter::FinishWidths(widths, profile, dTotal);
        CSheetTextWriter::AppendHead(out, widths);
        Write(out);
        rows([&widths](std::string& o, const CTallivexList::ItemView& item, ULONGLONG) {
            CSheetTextWriter::AppendItem(o, widths, item);
        });
        out.clear();
        CSheetTextWriter::AppendTail(out, widths, profile, dTotal);
        break;
    }
    Write(out);
    Flush();
    file.Close();
}
