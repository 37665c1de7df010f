// The memory a loaded list takes. This binary replaces the global operator new and delete to keep
// a count of the bytes in use (each block's usable size, as malloc gives it), so that a load can be
// weighed by itself: the bytes in use after it, less those before, for each item, less the bytes
// of the item's name (its UTF-16 units). mallinfo2's figure, with malloc's own headers, is given too.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "afx/CArchive.h"
#include "bench/CBenchList.h"
#include "model/CTallivexDoc.h"

namespace {

// The counts of the replaced operator new; the benchmarks run on one thread.
struct HeapCount {
    long long nInUse = 0;
    long long nPeak = 0;
};

HeapCount& Heap() {
    static HeapCount count;
    return count;
}

void* Allocate(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    HeapCount& heap = Heap();
    heap.nInUse += static_cast<long long>(malloc_usable_size(p));
    if (heap.nInUse > heap.nPeak) heap.nPeak = heap.nInUse;
    return p;
}

void Release(void* p) {
    if (!p) return;
    Heap().nInUse -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// The resident set now (VmRSS) or its peak (VmHWM), in bytes; writing 5 to clear_refs starts
// a new peak from the resident set of the moment.
long long StatusBytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0) kb = std::atoll(line + len + 1);
    std::fclose(f);
    return kb * 1024;
}

void ResetResidentPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// malloc's own count: small blocks and the blocks it maps by themselves, headers included.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_LoadedBytesPerItem(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool bShortNames = state.range(1) != 0;
    const CString path = CString::FromPathBytes(CBenchList::FilePath(n, bShortNames));
    double beyond = 0.0, peak = 0.0, resident = 0.0, mallinfo = 0.0, units = 0.0;
    for (auto _ : state) {
        const long long before = Heap().nInUse;
        const size_t heapBefore = HeapInUse();
        Heap().nPeak = before;
        ResetResidentPeak();
        const long long residentBefore = StatusBytes("VmRSS");
        auto doc = std::make_unique<CTallivexDoc>();
        {
            CFile file;
            if (!file.Open(path, CFile::modeRead)) { state.SkipWithError("cannot open the list file"); return; }
            CArchive ar(&file, CArchive::load, 4096);
            doc->Serialize(ar);
            ar.Close();
            file.Close();
        }
        const long long after = Heap().nInUse;
        const size_t heapAfter = HeapInUse();
        const long long peakAfter = Heap().nPeak;
        const long long residentPeak = StatusBytes("VmHWM");
        if (doc->GetItemCount() != n) { state.SkipWithError("the list did not load whole"); return; }
        long long nameBytes = 0;
        for (int i = 0; i < n; ++i) nameBytes += 2LL * doc->GetItem(i).m_strName.GetLength();
        beyond = static_cast<double>(after - before - nameBytes) / n;
        peak = static_cast<double>(peakAfter - before) / n;
        resident = static_cast<double>(residentPeak - residentBefore) / n;
        mallinfo = static_cast<double>(static_cast<long long>(heapAfter) - static_cast<long long>(heapBefore) - nameBytes) / n;
        units = static_cast<double>(nameBytes) / 2.0 / n;
    }
    state.counters["bytes_per_item"] = beyond;
    state.counters["mallinfo_bytes_per_item"] = mallinfo;
    // The blocks' sizes at their largest, room reserved but never touched included, and the memory
    // actually touched at its largest.
    state.counters["peak_allocated_bytes_per_item"] = peak;
    state.counters["peak_resident_bytes_per_item"] = resident;
    state.counters["name_units"] = units;
    state.counters["sizeof_item"] = sizeof(CLineItem);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try { return Allocate(n); } catch (...) { return nullptr; }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try { return Allocate(n); } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

// Short names (at most 7 units, held inside the string object itself), and the usual
// names of about 17 units, whose units take a heap block of their own.
BENCHMARK(BM_LoadedBytesPerItem)->Args({1000, 1})->Args({1000000, 1})->Args({1000000, 0})->Iterations(1);
