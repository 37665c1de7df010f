// The scale driver: the whole interactive program, without a terminal, opens a list of a million
// items from the document list, adds an item, saves and closes it, ten times in a row, and prints
// each cycle's times and memory. It fails (exit 1) when a step goes wrong, or when the last cycle
// takes more memory than the first by more than the margin: the resident peak, or the heap that
// is still in use once the list has closed.
//
//   scale_cycle [--items N] [--cycles K] [--lists L]     defaults 1000000, 10 and 0
//
// The list file and the profile go to a scratch folder (bench/CBenchFolder), which is the
// documents folder of the run. --lists adds L empty lists across 100 folders of it, named to sort
// after the list: the close step then includes the document list's reading of them all.
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "afx/CTerminalWindowSystem.h"
#include "afx/CWinApp.h"
#include "app/CTallivexApp.h"
#include "bench/CBenchList.h"
#include "bench/CScaleCycle.h"
#include "res/Resources.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// The last cycle against the first: its resident peak within 2 % and 8 MiB of the first's, and the
// heap left in use after its close within 1 MiB of the first's.
constexpr double kPeakMarginFraction = 0.02;
constexpr long long kPeakMarginBytes = 8LL * 1024 * 1024;
constexpr long long kHeapMarginBytes = 1LL * 1024 * 1024;

double FileMegabytes(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / 1e6 : 0.0;
}

bool ParseCount(const char* text, int& value, long least) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || v < least || v > 50000000) return false;
    value = static_cast<int>(v);
    return true;
}

// Empty lists "other-NNNNN.tx", spread over the folders "f0" to "f99"; FALSE when one cannot be made.
bool MakeOtherLists(const std::string& docs, int count) {
    constexpr int kFolders = 100;
    for (int f = 0; f < kFolders && f < count; ++f)
        if (mkdir((docs + "/f" + std::to_string(f)).c_str(), 0755) != 0) return false;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/f%d/other-%05d.tx", i % kFolders, i);
        FILE* f = std::fopen((docs + name).c_str(), "wb");
        if (!f) return false;
        std::fclose(f);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    int items = 1000000, cycles = 10, lists = 0;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--items") == 0 && hasValue && ParseCount(argv[i + 1], items, 1)) ++i;
        else if (std::strcmp(argv[i], "--cycles") == 0 && hasValue && ParseCount(argv[i + 1], cycles, 1)) ++i;
        else if (std::strcmp(argv[i], "--lists") == 0 && hasValue && ParseCount(argv[i + 1], lists, 0)) ++i;
        else {
            std::fprintf(stderr, "usage: scale_cycle [--items N] [--cycles K] [--lists L]\n");
            return 2;
        }
    }

    const std::string list = CBenchList::FilePath(items);
    const std::string docs = CBenchList::ProfileFolder();
    // Making the list here left its memory with malloc; handing it back makes the first cycle's
    // figures the program's own.
    malloc_trim(0);
    setenv("TALLIVEX_DOCUMENTS", docs.c_str(), 1);
    if (!MakeOtherLists(docs, lists)) {
        std::printf("FAIL: cannot make the other lists in %s\n", docs.c_str());
        return 1;
    }
    std::printf("List: %d items, %.1f MB, in %s, with %d other lists\n", items, FileMegabytes(list), docs.c_str(), lists);

    int rc = 0;
    CScaleCycle::Cycle first, last;
    long long heapBefore = 0, residentBefore = 0;
    {
        CTallivexApp app;
        CScaleCycle frontEnd(app, list, items, lists + 1, cycles);
        rc = AfxWinMain(app, frontEnd, {});
        heapBefore = frontEnd.GetHeapBefore();
        residentBefore = frontEnd.GetResidentBefore();
        const auto& figures = frontEnd.GetCycles();
        std::printf("Before the first open: resident %.1f MiB, heap in use %.1f MiB\n",
                    static_cast<double>(residentBefore) / kMiB, static_cast<double>(heapBefore) / kMiB);
        std::printf("%5s %9s %9s %9s %9s %13s %13s %13s\n", "cycle", "open ms", "add ms", "save ms", "close ms",
                    "peak RSS MiB", "RSS after MiB", "heap after MiB");
        for (size_t c = 0; c < figures.size(); ++c) {
            const CScaleCycle::Cycle& f = figures[c];
            std::printf("%5zu %9.0f %9.0f %9.0f %9.0f %13.1f %13.1f %13.1f\n", c + 1, f.dOpenSeconds * 1e3,
                        f.dAddSeconds * 1e3, f.dSaveSeconds * 1e3, f.dCloseSeconds * 1e3,
                        static_cast<double>(f.nPeakResident) / kMiB, static_cast<double>(f.nResidentAfter) / kMiB,
                        static_cast<double>(f.nHeapAfter) / kMiB);
        }
        if (!frontEnd.GetFault().empty()) {
            std::printf("FAIL: %s\n", frontEnd.GetFault().c_str());
            return 1;
        }
        if (static_cast<int>(figures.size()) != cycles) {
            std::printf("FAIL: %zu of %d cycles ran\n", figures.size(), cycles);
            return 1;
        }
        first = figures.front();
        last = figures.back();
    }
    if (rc != 0) {
        std::printf("FAIL: the program ended with %d\n", rc);
        return 1;
    }

    const long long peakLimit =
        first.nPeakResident + std::max(kPeakMarginBytes, static_cast<long long>(static_cast<double>(first.nPeakResident) * kPeakMarginFraction));
    const long long heapLimit = first.nHeapAfter + kHeapMarginBytes;
    const bool peakOk = last.nPeakResident <= peakLimit;
    const bool heapOk = last.nHeapAfter <= heapLimit;
    std::printf("%-58s %9.1f MiB  <= %9.1f MiB  %s\n", "resident peak, last cycle (limit: first + max(2 %, 8 MiB))",
                static_cast<double>(last.nPeakResident) / kMiB, static_cast<double>(peakLimit) / kMiB,
                peakOk ? "PASS" : "FAIL");
    std::printf("%-58s %9.1f MiB  <= %9.1f MiB  %s\n", "heap in use after the last close (limit: first + 1 MiB)",
                static_cast<double>(last.nHeapAfter) / kMiB, static_cast<double>(heapLimit) / kMiB,
                heapOk ? "PASS" : "FAIL");
    return peakOk && heapOk ? 0 : 1;
}
