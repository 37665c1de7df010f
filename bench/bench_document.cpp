// Saving, loading and the costing sheet of 1k, 100k and 1M items, and the array's growth.
// Save and load are each timed against the plain system calls that move the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "afx/CArchive.h"
#include "afx/CArray.h"
#include "bench/CBenchFolder.h"
#include "bench/CBenchList.h"
#include "bench/CPairTiming.h"
#include "model/CTallivexDoc.h"
#include "sheet/CAmountFormatter.h"
#include "sheet/CCostingSheet.h"

namespace {


std::vector<char> ReadWhole(const std::string& path) {
    std::vector<char> bytes;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char chunk[1 << 16];
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) bytes.insert(bytes.end(), chunk, chunk + n);
    close(fd);
    return bytes;
}

// The reference for loading: one read() of the whole file into a buffer already there.
bool PlainRead(const std::string& path, std::vector<char>& buffer) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    return done == buffer.size();
}

// The reference for saving: one write() of the bytes and an fsync.
bool PlainWrite(const std::string& path, const std::vector<char>& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool ok = done == bytes.size() && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

void SaveDocument(CTallivexDoc& doc, const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) throw CFileException();
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
}

void LoadDocument(CTallivexDoc& doc, const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) throw CFileException();
    CArchive ar(&file, CArchive::load, 4096);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
}

void BM_Save(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CTallivexDoc doc;
    CBenchList::Fill(doc, n);
    const std::vector<char> bytes = ReadWhole(CBenchList::FilePath(n));
    const std::string target = CBenchFolder::Shared().FilePath("saved-" + std::to_string(n) + ".tx");
    const std::string plain = CBenchFolder::Shared().FilePath("plain-" + std::to_string(n) + ".bin");
    const CString targetName = CString::FromPathBytes(target);
    CPairTiming timing;
    bool first = true;
    for (auto _ : state) {
        bool ok = true;
        double seconds = 0.0;
        // The two take turns at going first, so that neither always follows the other's traffic.
        if (first) timing.AddBaseline(CPairTiming::Seconds([&] { ok = PlainWrite(plain, bytes); }));
        seconds = CPairTiming::Seconds([&] { SaveDocument(doc, targetName); });
        if (!first) timing.AddBaseline(CPairTiming::Seconds([&] { ok = PlainWrite(plain, bytes) && ok; }));
        first = !first;
        timing.AddSubject(seconds);
        state.SetIterationTime(seconds);
        if (!ok) { state.SkipWithError("the plain write failed"); return; }
    }
    if (ReadWhole(target) != bytes) { state.SkipWithError("the saved file differs from the list file"); return; }
    timing.Report(state, n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_Load(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = CBenchList::FilePath(n);
    const CString pathName = CString::FromPathBytes(path);
    std::vector<char> buffer(ReadWhole(path).size());
    CPairTiming timing;
    bool first = true;
    for (auto _ : state) {
        bool ok = true;
        auto doc = std::make_unique<CTallivexDoc>();
        if (first) timing.AddBaseline(CPairTiming::Seconds([&] { ok = PlainRead(path, buffer); }));
        const double seconds = CPairTiming::Seconds([&] { LoadDocument(*doc, pathName); });
        if (!first) timing.AddBaseline(CPairTiming::Seconds([&] { ok = PlainRead(path, buffer); }));
        first = !first;
        timing.AddSubject(seconds);
        state.SetIterationTime(seconds);
        if (!ok || doc->GetItemCount() != n) { state.SkipWithError("the list did not load whole"); return; }
        doc.reset();  // outside the timed step: freeing the list is not part of loading it
    }
    timing.Report(state, n);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}

// Every cell of the table, as the list view fills it: a copy of each item, its three amounts,
// the subtotal in index order, then the three summary rows with their labels.
size_t ComputeSheet(const CTallivexDoc& doc) {
    char buf[CAmountFormatter::kBufferSize];
    size_t chars = 0;
    double dTotal = 0.0;
    for (int i = 0; i < doc.GetItemCount(); ++i) {
        const CLineItem item = doc.GetItem(i);
        chars += static_cast<size_t>(item.m_strName.GetLength());
        chars += CAmountFormatter::FormatAmount(item.m_dPrice, buf);
        chars += CAmountFormatter::FormatAmount(item.m_dQty, buf);
        chars += CAmountFormatter::FormatAmount(item.m_dTotal, buf);
        dTotal += item.m_dTotal;
    }
    const CCostingSheet::Summary s =
        CCostingSheet::Summarize(dTotal, doc.m_profile.m_dProfitMargin, doc.m_profile.m_dSalesTax);
    for (double d : {s.dTotal, s.dMargin, s.dTotalWithMargin, s.dTax, s.dGrandTotal})
        chars += CAmountFormatter::FormatAmount(d, buf);
    chars += static_cast<size_t>(CCostingSheet::MarginLabel(doc.m_profile.m_dProfitMargin).GetLength());
    chars += static_cast<size_t>(CCostingSheet::TaxLabel(doc.m_profile.m_dSalesTax).GetLength());
    return chars;
}

void BM_Sheet(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CTallivexDoc doc;
    CBenchList::Fill(doc, n);
    doc.m_profile.m_dProfitMargin = CBenchList::kProfitMargin;
    doc.m_profile.m_dSalesTax = CBenchList::kSalesTax;
    CPairTiming timing;
    for (auto _ : state) {
        size_t chars = 0;
        const double seconds = CPairTiming::Seconds([&] { chars = ComputeSheet(doc); });
        benchmark::DoNotOptimize(chars);
        timing.AddSubject(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["per_item_ns"] = timing.BestSubject() * 1e9 / n;
}

// Adding records one by one, against adding them to an array that has room for all of them
// already: the difference is the cost of growing. Geometric growth copies each record a bounded
// number of times on average, so the two keep the same proportion at every size.
void BM_CArrayAdd(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<CLineItem> records;
    records.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) records.push_back(CBenchList::MakeItem(i));
    using CItemArray = CArray<CLineItem, const CLineItem&>;
    CPairTiming timing;
    int nGrowthSteps = 0;
    bool first = true;
    for (auto _ : state) {
        auto grown = std::make_unique<CItemArray>();
        auto reserved = std::make_unique<CItemArray>();
        reserved->Reserve(n);
        int steps = 0;
        const auto addReserved = [&] {
            for (const CLineItem& record : records) reserved->Add(record);
        };
        if (first) timing.AddBaseline(CPairTiming::Seconds(addReserved));
        const double seconds = CPairTiming::Seconds([&] {
            std::size_t allocated = 0;
            for (const CLineItem& record : records) {
                grown->Add(record);
                if (grown->GetAllocatedBytes() != allocated) {
                    allocated = grown->GetAllocatedBytes();
                    ++steps;
                }
            }
        });
        if (!first) timing.AddBaseline(CPairTiming::Seconds(addReserved));
        first = !first;
        timing.AddSubject(seconds);
        state.SetIterationTime(seconds);
        nGrowthSteps = steps;
        grown.reset();
        reserved.reset();
    }
    timing.Report(state, n);
    state.counters["growth_steps"] = nGrowthSteps;
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_Save)->Apply(Sizes);
BENCHMARK(BM_Load)->Apply(Sizes);
BENCHMARK(BM_Sheet)->Apply(Sizes);
BENCHMARK(BM_CArrayAdd)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
