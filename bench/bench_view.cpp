// The list screen: the table rebuild at 1k, 100k and 1M items against the least a table of the same
// texts takes; an edit redrawn (the rebuild and the next screen); opening a list through the
// document template; painting, which must cost the same for 1M rows as for 1k; and the time from
// start to the first full screen, in the framework with a headless front end and as the real
// program on a terminal.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "afx/CArchive.h"
#include "afx/CEvent.h"
#include "afx/CTerminalWindowSystem.h"
#include "afx/CWnd.h"
#include "afx/CWinApp.h"
#include "app/CTallivexApp.h"
#include "bench/CBenchFolder.h"
#include "bench/CBenchList.h"
#include "bench/CBenchScreen.h"
#include "bench/CFirstFlushFrontEnd.h"
#include "bench/CPairTiming.h"
#include "bench/CPtyRun.h"
#include "model/CTallivexDoc.h"
#include "view/CTallivexView.h"

namespace {

// A large terminal window for the list screen; the start-up figures use the classic 24 x 80.
constexpr int kRows = 50;
constexpr int kCols = 160;
constexpr int kStartRows = 24;
constexpr int kStartCols = 80;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The first screen on a terminal is whole once this, the end of the command bar on its last row, is out.
constexpr const char* kLastOfFirstScreen = "^Q Quit";

// The least a table of the same texts takes: four strings a row in a vector that keeps its room
// from one fill to the next, the amounts formatted with std::to_chars.
class PlainTable {
public:
    using Row = std::array<std::u16string, 4>;

    void Fill(const std::vector<CLineItem>& items, double dMargin, double dTax) {
        m_rows.clear();
        double dTotal = 0.0;
        for (const CLineItem& item : items) {
            Row& row = m_rows.emplace_back();
            row[0] = item.m_strName.Str();
            row[1] = Amount(item.m_dPrice);
            row[2] = Amount(item.m_dQty);
            row[3] = Amount(item.m_dTotal);
            dTotal += item.m_dTotal;
        }
        const double dMarginAmount = dMargin != 0.0 ? (dMargin * 0.01 * dTotal + dTotal) - dTotal : 0.0;
        const double dWithMargin = dTotal + dMarginAmount;
        const double dTaxAmount = dTax != 0.0 ? (dTax * 0.01 * dWithMargin + dWithMargin) - dWithMargin : 0.0;
        m_rows.push_back({u"TOTAL", u"", u"", Amount(dTotal)});
        m_rows.push_back({Label("PROFIT MARGIN", dMargin), Amount(dMarginAmount), u"", Amount(dWithMargin)});
        m_rows.push_back({Label("SALES TAX", dTax), Amount(dTaxAmount), u"", Amount(dWithMargin + dTaxAmount)});
    }

    const std::vector<Row>& GetRows() const { return m_rows; }

private:
    static std::u16string Widen(const char* p, const char* end) {
        std::u16string text;
        text.reserve(static_cast<size_t>(end - p));
        for (; p != end; ++p) text.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
        return text;
    }
    static std::u16string Amount(double d) {
        char buf[400];
        const auto result = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 2);
        return Widen(buf, result.ptr);
    }
    static std::u16string Label(const char* title, double d) {
        char buf[400];
        const int n = std::snprintf(buf, sizeof buf, "%s: %0.2f %%", title, d);
        return Widen(buf, buf + std::max(0, std::min(n, static_cast<int>(sizeof buf) - 1)));
    }

    std::vector<Row> m_rows;
};

// The view's table, cell by cell, is the plain table: otherwise the two would not be doing the same work.
bool SameTable(const CListCtrl& list, const PlainTable& table) {
    const std::vector<PlainTable::Row>& rows = table.GetRows();
    if (list.GetItemCount() != static_cast<int>(rows.size())) return false;
    for (int i = 0; i < list.GetItemCount(); ++i)
        for (int c = 0; c < 4; ++c)
            if (list.GetItemText(i, c).Str() != rows[static_cast<size_t>(i)][static_cast<size_t>(c)]) return false;
    return true;
}

// Page faults of this process so far that the kernel served without reading a disk: first touches
// of new memory.
long MinorFaults() {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// A list opened in the program's own way: the list file of n items through the document template.
bool OpenList(benchmark::State& state, CBenchScreen& screen, int n) {
    if (!screen.Open(CBenchList::FilePath(n)) || !screen.GetView() || !screen.GetDocument()) {
        state.SkipWithError("the list did not open");
        return false;
    }
    return true;
}

void BM_RefreshList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBenchScreen screen(kRows, kCols);
    if (!OpenList(state, screen, n)) return;
    CTallivexView* pView = screen.GetView();
    std::vector<CLineItem> items;
    items.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) items.push_back(CBenchList::MakeItem(i));
    PlainTable table;
    const auto fillPlain = [&] { table.Fill(items, CBenchList::kProfitMargin, CBenchList::kSalesTax); };
    CPairTiming timing;
    bool first = true;
    for (auto _ : state) {
        // The two take turns at going first, so that neither always finds the caches warm.
        if (first) timing.AddBaseline(CPairTiming::Seconds(fillPlain));
        const double seconds = CPairTiming::Seconds([&] { pView->RefreshList(); });
        if (!first) timing.AddBaseline(CPairTiming::Seconds(fillPlain));
        first = !first;
        timing.AddSubject(seconds);
        state.SetIterationTime(seconds);
    }
    if (!SameTable(pView->GetListCtrl(), table)) {
        state.SkipWithError("the view's table differs from the plain table");
        return;
    }
    timing.Report(state, n);
}

// The document's step of a command, then what every command does after it: the rebuild and the
// next screen. Change replaces the first item (a row that shows), Add appends one, Delete removes
// the first item (every row that shows moves up).
enum EditKind { editChange, editAdd, editDelete };

void BM_EditRedraw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto kind = static_cast<EditKind>(state.range(1));
    CBenchScreen screen(kRows, kCols);
    if (!OpenList(state, screen, n)) return;
    CTallivexView* pView = screen.GetView();
    CTallivexDoc* pDoc = screen.GetDocument();
    CWinApp& app = screen.GetApp();
    app.UpdateScreen();
    double bestStep = kInfinity, bestRefresh = kInfinity, bestScreen = kInfinity, bestRedraw = kInfinity,
           bestEdit = kInfinity;
    int nEdit = 0;
    for (auto _ : state) {
        CLineItem item = CBenchList::MakeItem(n + nEdit % 7);
        item.m_dTotal = item.m_dQty * item.m_dPrice;
        const double step = CPairTiming::Seconds([&] {
            switch (kind) {
            case editChange: pDoc->ReplaceItem(std::move(item), 0); break;
            case editAdd: pDoc->AddItem(std::move(item)); break;
            case editDelete: pDoc->RemoveItem(0); break;
            }
        });
        const double refresh = CPairTiming::Seconds([&] { pView->RefreshList(); });
        const double present = CPairTiming::Seconds([&] { app.UpdateScreen(); });
        ++nEdit;
        bestStep = std::min(bestStep, step);
        bestRefresh = std::min(bestRefresh, refresh);
        bestScreen = std::min(bestScreen, present);
        bestRedraw = std::min(bestRedraw, refresh + present);
        bestEdit = std::min(bestEdit, step + refresh + present);
        state.SetIterationTime(refresh + present);
    }
    if (pView->GetListCtrl().GetItemCount() != pDoc->GetItemCount() + 3) {
        state.SkipWithError("the table does not show the edited list");
        return;
    }
    static const char* const kNames[] = {"change", "add", "delete"};
    state.SetLabel(kNames[kind]);
    state.counters["step_ms"] = bestStep * 1e3;
    state.counters["refresh_ms"] = bestRefresh * 1e3;
    state.counters["screen_ms"] = bestScreen * 1e3;
    state.counters["redraw_ms"] = bestRedraw * 1e3;
    state.counters["edit_ms"] = bestEdit * 1e3;
}

// OpenDocumentFile of a list file, as the document list opens it: the profile, the file read twice
// (the framework's open step, then the document's own), the table built twice (by OnOpenDocument,
// then by OnInitialUpdate). Closing the list before is not timed; the first screen after it is
// given beside it.
void BM_OpenList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = CBenchList::FilePath(n);
    CBenchScreen screen(kRows, kCols);
    double bestOpen = kInfinity, bestScreen = kInfinity;
    long fewestFaults = std::numeric_limits<long>::max();
    for (auto _ : state) {
        screen.Close();
        // The blocks of the closed list are on malloc's free lists, and the next large request
        // would walk them all (40 ms after a list of 1M items): that belongs to the close. The trim
        // also hands their memory back, so each open touches new memory, as the first of a run does.
        malloc_trim(0);
        bool opened = false;
        const long faultsBefore = MinorFaults();
        const double seconds = CPairTiming::Seconds([&] { opened = screen.Open(path); });
        fewestFaults = std::min(fewestFaults, MinorFaults() - faultsBefore);
        const double present = CPairTiming::Seconds([&] { screen.GetApp().UpdateScreen(); });
        if (!opened || !screen.GetView() || screen.GetView()->GetListCtrl().GetItemCount() != n + 3) {
            state.SkipWithError("the list did not open whole");
            return;
        }
        bestOpen = std::min(bestOpen, seconds);
        bestScreen = std::min(bestScreen, present);
        state.SetIterationTime(seconds);
    }
    state.counters["open_ms"] = bestOpen * 1e3;
    state.counters["per_item_ns"] = bestOpen * 1e9 / n;
    state.counters["first_screen_ms"] = bestScreen * 1e3;
    state.counters["page_faults"] = static_cast<double>(fewestFaults);
}

// The next screen of an open list scrolled to its end (rows far from the first), nothing changed:
// the frame, the view and the rows that show painted into the screen, then compared with what the
// front end has.
void BM_PaintList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CBenchScreen screen(kRows, kCols);
    if (!OpenList(state, screen, n)) return;
    CWinApp& app = screen.GetApp();
    app.m_pMainWnd->DispatchEvent(CEvent::Key(AfxKey::End));
    app.UpdateScreen();
    if (screen.GetFrontEnd().GetText().find("SALES TAX") == std::string::npos) {
        state.SkipWithError("the end of the list does not show");
        return;
    }
    CPairTiming timing;
    for (auto _ : state) {
        const double seconds = CPairTiming::Seconds([&] { app.UpdateScreen(); });
        timing.AddSubject(seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["paint_us"] = timing.BestSubject() * 1e6;
}

// A list of 20 items whose first name is nUnits long (letters, a few of them outside ASCII), the rest
// the usual names; written once into the scratch folder.
std::string LongNameList(int nUnits) {
    const std::string path = CBenchFolder::Shared().FilePath("long-name-" + std::to_string(nUnits) + ".tx");
    CTallivexDoc doc;
    for (int i = 0; i < 20; ++i) doc.AddItem(CBenchList::MakeItem(i));
    CLineItem first = doc.GetItem(0);
    const std::u16string_view pattern = u"Pine board, planed, Plâtre fin, Béton armé; ";
    std::u16string name;
    name.reserve(static_cast<size_t>(nUnits));
    while (name.size() < static_cast<size_t>(nUnits))
        name.append(pattern.substr(0, std::min(pattern.size(), static_cast<size_t>(nUnits) - name.size())));
    first.m_strName = CString(std::move(name));
    doc.ReplaceItem(std::move(first), 0);
    CFile file;
    if (!file.Open(CString::FromPathBytes(path), CFile::modeCreate | CFile::modeWrite)) return path;
    CArchive ar(&file, CArchive::store, 4096);
    doc.Serialize(ar);
    ar.Close();
    file.Close();
    return path;
}

// A Down key on the list screen, and the screen after it, when the list's first name is 10^8 units
// long against the same when it is short: a key costs what the screen shows, not what the names
// hold. The row of the long name shows all the while (the focus goes between the first two rows).
// Each iteration opens the short list and times its keys, then does the same with the long one.
void BM_DownKeyLongName(benchmark::State& state) {
    const int nUnits = static_cast<int>(state.range(0));
    const std::string shortList = LongNameList(20);
    const std::string longList = LongNameList(nUnits);
    CBenchScreen screen(kRows, kCols);
    CWinApp& app = screen.GetApp();
    CPairTiming timing;
    double bestOpen = kInfinity;
    const auto timeKeys = [&](bool bLong) {
        app.m_pMainWnd->DispatchEvent(CEvent::Key(AfxKey::Home));
        app.UpdateScreen();
        double best = kInfinity;
        for (int k = 0; k < 20; ++k) {
            best = std::min(best, CPairTiming::Seconds([&] {
                app.m_pMainWnd->DispatchEvent(CEvent::Key(AfxKey::Down));
                app.UpdateScreen();
            }));
            app.m_pMainWnd->DispatchEvent(CEvent::Key(AfxKey::Up));
            app.UpdateScreen();
        }
        if (bLong) timing.AddSubject(best);
        else timing.AddBaseline(best);
        return best;
    };
    for (auto _ : state) {
        screen.Close();
        if (!screen.Open(shortList)) {
            state.SkipWithError("the list of short names did not open");
            return;
        }
        timeKeys(false);
        screen.Close();
        malloc_trim(0);
        bool opened = false;
        bestOpen = std::min(bestOpen, CPairTiming::Seconds([&] { opened = screen.Open(longList); }));
        if (!opened || !screen.GetDocument() || screen.GetDocument()->GetItem(0).m_strName.GetLength() != nUnits) {
            state.SkipWithError("the list of the long name did not open whole");
            return;
        }
        state.SetIterationTime(timeKeys(true));
    }
    if (screen.GetFrontEnd().GetText().find("Pine board, planed") == std::string::npos) {
        state.SkipWithError("the long name does not show");
        return;
    }
    screen.Close();
    state.counters["long_us"] = timing.BestSubject() * 1e6;
    state.counters["short_us"] = timing.BestBaseline() * 1e6;
    state.counters["ratio"] = timing.Ratio();
    state.counters["open_long_ms"] = bestOpen * 1e3;
}

// The framework's main routine with a headless front end, from the application's construction to
// the first flush of the first screen: InitInstance shows the document list of a folder with five
// lists, and the message loop presents it. Ending the program afterwards is not timed.
void BM_StartToFirstScreen(benchmark::State& state) {
    CBenchScreen::DocumentsFolder();
    double best = kInfinity;
    std::string firstScreen;
    for (auto _ : state) {
        CFirstFlushFrontEnd frontEnd(kStartRows, kStartCols);
        const auto start = std::chrono::steady_clock::now();
        {
            CTallivexApp app;
            AfxWinMain(app, frontEnd, {});
        }
        if (!frontEnd.GetFirstFlush()) {
            state.SkipWithError("no screen was presented");
            return;
        }
        const double seconds = std::chrono::duration<double>(*frontEnd.GetFirstFlush() - start).count();
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
        if (firstScreen.empty()) firstScreen = frontEnd.GetText();
    }
    if (firstScreen.find("Kitchen") == std::string::npos) {
        state.SkipWithError("the first screen is not the document list");
        return;
    }
    state.counters["first_screen_ms"] = best * 1e3;
}

// The real program on a terminal of its own, 24 x 80, TERM=xterm-256color: from its exec to the
// first bytes it writes, and to its first full screen (the output holds the end of the command
// bar, which the terminal draws last). It is ended with SIGTERM afterwards.
void BM_StartOnTerminal(benchmark::State& state) {
    const CPtyRun run({TALLIVEX_BINARY},
                      {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "TALLIVEX_DOCUMENTS=" + CBenchScreen::DocumentsFolder()},
                      kStartRows, kStartCols);
    double bestBytes = kInfinity, bestScreen = kInfinity;
    for (auto _ : state) {
        const CPtyRun::Times times = run.Run(kLastOfFirstScreen);
        if (times.dFirstBytes < 0 || times.dFirstScreen < 0) {
            state.SkipWithError(("no first screen from " + run.Describe()).c_str());
            return;
        }
        bestBytes = std::min(bestBytes, times.dFirstBytes);
        bestScreen = std::min(bestScreen, times.dFirstScreen);
        state.SetIterationTime(times.dFirstScreen);
    }
    state.counters["first_bytes_ms"] = bestBytes * 1e3;
    state.counters["first_screen_ms"] = bestScreen * 1e3;
}

}  // namespace

BENCHMARK(BM_StartToFirstScreen)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartOnTerminal)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshList)->Arg(1000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditRedraw)
    ->Args({100000, editChange})
    ->Args({100000, editAdd})
    ->Args({100000, editDelete})
    ->Args({1000000, editChange})
    ->Args({1000000, editAdd})
    ->Args({1000000, editDelete})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenList)->Arg(1000000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintList)->Arg(1000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DownKeyLongName)->Arg(100000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMicrosecond);
