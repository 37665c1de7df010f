// The list screen in a desktop window (Qt, offscreen): a 1M-item list opened and shown, and an
// edit on 100k items shown, each up to the window painted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "afx/CQtPeer.h"
#include "afx/CQtWindowSystem.h"
#include "bench/CBenchList.h"
#include "bench/CBenchScreen.h"
#include "bench/CPairTiming.h"
#include "model/CTallivexDoc.h"
#include "res/Resources.h"
#include "view/CTallivexView.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The windows as the user sees them: brought in line with the program, then painted.
void ShowWindow(CBenchScreen& screen) {
    screen.GetApp().UpdateScreen();
    if (CWnd* pMain = screen.GetApp().m_pMainWnd)
        if (auto* peer = dynamic_cast<CQtPeer*>(pMain->GetPeer()); peer && peer->GetWidget()) peer->GetWidget()->repaint();
    QCoreApplication::processEvents();
}

void BM_WindowOpenList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string path = CBenchList::FilePath(n);
    CQtWindowSystem system;
    CBenchScreen screen(system);
    ShowWindow(screen);
    double best = kInfinity;
    for (auto _ : state) {
        screen.Close();
        ShowWindow(screen);
        malloc_trim(0);
        bool opened = false;
        const double seconds = CPairTiming::Seconds([&] {
            opened = screen.Open(path);
            ShowWindow(screen);
        });
        if (!opened || !screen.GetView() || screen.GetView()->GetListCtrl().GetItemCount() != n + 3) {
            state.SkipWithError("the list did not open whole");
            return;
        }
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["open_ms"] = best * 1e3;
}

// Change the first item: the document's step, the rebuild, the window brought in line and painted.
void BM_WindowEdit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CQtWindowSystem system;
    CBenchScreen screen(system);
    if (!screen.Open(CBenchList::FilePath(n)) || !screen.GetView()) {
        state.SkipWithError("the list did not open");
        return;
    }
    ShowWindow(screen);
    CTallivexView* pView = screen.GetView();
    CTallivexDoc* pDoc = screen.GetDocument();
    double best = kInfinity;
    int nEdit = 0;
    for (auto _ : state) {
        CLineItem item = CBenchList::MakeItem(n + nEdit++ % 7);
        item.m_dTotal = item.m_dQty * item.m_dPrice;
        const double seconds = CPairTiming::Seconds([&] {
            pDoc->ReplaceItem(std::move(item), 0);
            pView->RefreshList();
            ShowWindow(screen);
        });
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["edit_ms"] = best * 1e3;
}

}  // namespace

BENCHMARK(BM_WindowOpenList)->Arg(1000000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowEdit)->Arg(100000)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // No display is needed: the window is drawn offscreen.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    AfxSetModule(TallivexModule());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
