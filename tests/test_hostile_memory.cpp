// Memory while big and hostile list files are opened: the list's smallest records, narrow names
// that widen into blocks of their own, one name as large as the file, and lengths that lie. Each
// open runs in a child process of its own, through the document's whole open step (the file read
// twice). The resident peak it adds, and the bytes allocated at their peak (counted by this
// binary's own operator new, room reserved but never touched included), stay within 4 times the
// file's size.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <bit>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "afx/CHeadlessFrontEnd.h"
#include "model/CTallivexDoc.h"
#include "tests/support/CChildProcess.h"
#include "tests/support/CFileBytes.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CTempFolder.h"
#include "tests/support/CTestSession.h"

#if defined(__SANITIZE_ADDRESS__)
#define TALLIVEX_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TALLIVEX_TEST_ASAN 1
#endif
#endif

namespace {

// The blocks this binary's operator new has handed out, by their usable size.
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

// VmRSS (now) or VmHWM (its peak), in bytes.
long long StatusBytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long long kb = -1;
    const size_t len = std::strlen(field);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') kb = std::atoll(line + len + 1);
    std::fclose(f);
    return kb < 0 ? -1 : kb * 1024;
}

// Writing 5 to clear_refs makes the resident peak start again from the resident set of the moment.
bool ResetResidentPeak() {
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

Bytes Numbers() {
    Bytes out;
    for (double d : {2.5, 4.0, 0.0, 0.0, 10.0}) out = CFileBytes::Concat({out, CFileBytes::Double(d)});
    return out;
}

Bytes Records(size_t count, const Bytes& name) {
    const Bytes record = CFileBytes::Concat({name, Numbers()});
    Bytes out;
    out.reserve(count * record.size());
    for (size_t i = 0; i < count; ++i) out.insert(out.end(), record.begin(), record.end());
    return out;
}

Bytes LE(std::uint64_t v, int n) {
    Bytes out;
    for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

constexpr size_t kSize = 8u << 20;  // large enough that the process's own pages do not count

struct Case {
    const char* name;
    Bytes (*make)();
    bool bOpens;
};

const Bytes kNarrow8 = CFileBytes::Concat({{8}, Bytes(8, 'n')});
const Bytes kWide8 = CFileBytes::Concat({CFileBytes::Hex("FF FE FF 08"), Bytes(16, 'w')});

const Case kCases[] = {
    {"the smallest records (an empty name)", [] { return Records(kSize / 41, {0}); }, true},
    {"narrow names of 8 bytes, 16 once read", [] { return Records(kSize / 49, kNarrow8); }, true},
    {"wide names of 8 units", [] { return Records(kSize / 60, kWide8); }, true},
    {"one narrow name as large as the file",
     [] { return CFileBytes::Concat({CFileBytes::Hex("FF FF FF"), LE(kSize, 4), Bytes(kSize, 'n'), Numbers()}); }, true},
    {"one wide name as large as the file",
     [] { return CFileBytes::Concat({CFileBytes::Hex("FF FE FF FF FF FF"), LE(kSize / 2, 4), Bytes(kSize, 'w'), Numbers()}); },
     true},
    {"good records, then a narrow length of 2^31",
     [] { return CFileBytes::Concat({Records(kSize / 41, {0}), CFileBytes::Hex("FF FF FF"), LE(0x7FFFFFFF, 4), Bytes(64, 'x')}); },
     false},
    {"a wide 64-bit length of 2^62 first",
     [] { return CFileBytes::Concat({CFileBytes::Hex("FF FE FF FF FF FF FF FF FF FF"), LE(1ull << 62, 8), Bytes(kSize, 'x')}); },
     false},
    {"a narrow length one byte more than the file holds",
     [] { return CFileBytes::Concat({CFileBytes::Hex("FF FF FF"), LE(kSize + 1, 4), Bytes(kSize, 'x')}); }, false},
};

TEST(HostileMemory, OpeningABigOrLyingFileAddsAtMostFourTimesItsSize) {
    // Eight files of 8 MB: on tmpfs when there is one, so that the disk sets no pace.
    const char* tmp = std::getenv("TMPDIR");
    CScopedEnv onTmpfs("TMPDIR", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp);
    CTempFolder folder;
    CScopedEnv documents("TALLIVEX_DOCUMENTS", folder.Path().c_str());
    for (const Case& c : kCases) {
        const std::string path = folder.PathOf("list.tx");
        const size_t fileSize = [&] {
            const Bytes bytes = c.make();
            CFileBytes::Write(path, bytes);
            return bytes.size();
        }();
        const CChildProcess::Result result = CChildProcess::Run([&] {
            // The child starts with the parent's heap: its free blocks go back to the system first,
            // so that what the open touches shows in the resident set.
            malloc_trim(0);
            if (!ResetResidentPeak()) return 3;
            const long long before = StatusBytes("VmRSS");
            Heap().nPeak = Heap().nInUse;
            const long long heapBefore = Heap().nInUse;
            BOOL opened = FALSE;
            int items = 0;
            {
                CTallivexDoc doc;
                opened = doc.OnOpenDocument(CString::FromPathBytes(path));
                items = doc.GetItemCount();
            }
            const long long peak = StatusBytes("VmHWM");
            std::fprintf(stderr, "\npeak %lld %lld %d %d\n", peak - before, Heap().nPeak - heapBefore, opened, items);
            return before < 0 || peak < 0 ? 4 : 0;
        });
        ASSERT_EQ(result.nExitCode, 0) << c.name << ": " << result.strStderr;
        const size_t at = result.strStderr.rfind("\npeak ");
        ASSERT_NE(at, std::string::npos) << c.name << ": " << result.strStderr;
        long long resident = 0, allocated = 0;
        int opened = 0, items = 0;
        ASSERT_EQ(std::sscanf(result.strStderr.c_str() + at, "\npeak %lld %lld %d %d", &resident, &allocated, &opened, &items), 4);

        const double size = static_cast<double>(fileSize);
        EXPECT_EQ(opened != 0, c.bOpens) << c.name << ": " << result.strStderr;
        std::printf("%-52s %9zu bytes: resident peak %.2f x, allocated peak %.2f x, %d items\n", c.name, fileSize,
                    static_cast<double>(resident) / size, static_cast<double>(allocated) / size, items);
        EXPECT_LE(static_cast<double>(allocated), 4.0 * size) << c.name;
#ifndef TALLIVEX_TEST_ASAN
        // Under AddressSanitizer the resident set holds its shadow and quarantine too.
        EXPECT_LE(static_cast<double>(resident), 4.0 * size) << c.name;
#endif
    }
}

// The whole list screen on a list of one name as large as the file, in the program's own wide form:
// the session opens it from the command line (the file read twice, the table built twice, the
// first screen), moves down the table and back, and ends. Beyond the list itself (the name's
// units), the resident peak may hold one more copy of the name, the table's, and no more: the
// cells are cleaned, measured and drawn from as much of the name as they can show.
TEST(HostileMemory, TheListScreenOnOneLongNameTakesAtMostTheFileSizeBeyondTheList) {
    const char* tmp = std::getenv("TMPDIR");
    CScopedEnv onTmpfs("TMPDIR", access("/dev/shm", W_OK) == 0 ? "/dev/shm" : tmp);
    constexpr size_t kUnits = 32u << 20;
    const struct {
        const char* name;
        char16_t unit;
    } cases[] = {{"ASCII letters", u'w'}, {"CJK, two columns each", u'\u6F22'}, {"combining marks", u'\u0301'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempFolder folder;
        const std::string path = folder.PathOf("long.tx");
        {
            CLineItem item;
            item.m_strName = CString(c.unit, static_cast<int>(kUnits));
            item.m_strName.SetAt(0, u'L');
            CTestSession::WriteList(path, {item});
        }
        const auto fileSize = static_cast<size_t>(std::filesystem::file_size(path));
        const CChildProcess::Result result = CChildProcess::Run([&] {
            malloc_trim(0);
            if (!ResetResidentPeak()) return 3;
            const long long before = StatusBytes("VmRSS");
            long long peak = -1;
            int units = 0;
            std::string firstRow;
            {
                CTestSession session(24, 80);
                session.Type(ScriptKey::Down + ScriptKey::Down + ScriptKey::Up).Call([&] {
                    peak = StatusBytes("VmHWM");  // before the test's own copy of the name
                    if (session.Doc() && session.Doc()->GetItemCount() == 1) units = session.Doc()->GetItem(0).m_strName.GetLength();
                    firstRow = session.FrontEnd().GetLine(2);
                });
                session.Key('q', MOD_CONTROL).Run({path});
            }
            std::fprintf(stderr, "\npeak %lld %d\n%s\n", peak - before, units, firstRow.c_str());
            return before < 0 || peak < 0 ? 4 : 0;
        });
        ASSERT_EQ(result.nExitCode, 0) << result.strStderr;
        const size_t at = result.strStderr.rfind("\npeak ");
        ASSERT_NE(at, std::string::npos) << result.strStderr;
        long long resident = 0;
        int units = 0;
        ASSERT_EQ(std::sscanf(result.strStderr.c_str() + at, "\npeak %lld %d", &resident, &units), 2);
        EXPECT_EQ(units, static_cast<int>(kUnits));
        const std::string firstRow = result.strStderr.substr(result.strStderr.find('\n', at + 1) + 1);
        EXPECT_TRUE(firstRow.starts_with("L")) << firstRow;
        const double list = 2.0 * kUnits;
        std::printf("%-40s %9zu bytes: resident peak beyond the list %.3f x the file\n", c.name, fileSize,
                    (static_cast<double>(resident) - list) / static_cast<double>(fileSize));
#ifndef TALLIVEX_TEST_ASAN
        EXPECT_LE(static_cast<double>(resident) - list, 1.0 * static_cast<double>(fileSize) + 4.0 * (1 << 20)) << result.strStderr;
#endif
    }
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
