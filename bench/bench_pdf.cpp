// The PDF of the costing sheet, laid out from its rows, against painting the same cells at fixed
// places with no layout at all, in the same run; long names against realistic ones; and the whole
// program's resident peak for a PDF of 100k items against that of 1k.
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <string>

#include "afx/AfxPrint.h"
#include "afx/CQtPdfPrinter.h"
#include "bench/CBenchFolder.h"
#include "bench/CBenchList.h"
#include "bench/CChildRun.h"
#include "bench/CPairTiming.h"
#include "model/CTallivexDoc.h"
#include "res/Resources.h"
#include "sheet/CSheetPage.h"

namespace {

constexpr int kRowsAPage = 60;

// The list's sheet as rows: realistic names, or each of them made nLength units long.
CPrintPage SheetRows(int n, int nLength) {
    CTallivexDoc doc;
    for (int i = 0; i < n; ++i) {
        CLineItem item = CBenchList::MakeItem(i);
        item.m_strName = CString(CBenchList::RealisticName(i));
        if (nLength > 0) {
            std::u16string name = item.m_strName.Str();
            while (name.size() < static_cast<size_t>(nLength)) name += u" " + CBenchList::RealisticName(i + static_cast<int>(name.size()));
            item.m_strName = CString(name.substr(0, static_cast<size_t>(nLength)));
        }
        doc.AddItem(item);
    }
    return CSheetPage::Page(doc, u"Bench", "2026-12-18");
}

// The baseline: every cell drawn at a fixed place, kRowsAPage rows a page, nothing measured.
bool PaintFixed(const CPrintPage& page, std::string& pdf) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(CQtPdfPrinter::LayoutOf(DMPAPER_A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(10);
        painter.setFont(font);
        const double row = writer.height() / static_cast<double>(kRowsAPage + 2);
        const double columns[4] = {0, writer.width() * 0.55, writer.width() * 0.70, writer.width() * 0.85};
        for (size_t r = 0; r < page.GetRowCount(); ++r) {
            if (r > 0 && r % kRowsAPage == 0 && !writer.newPage()) return false;
            const double y = row * static_cast<double>(r % kRowsAPage + 1);
            for (size_t c = 0; c < 4; ++c) {
                const std::string_view cell = page.GetCell(r, c);
                painter.drawText(QPointF(columns[c], y), QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
            }
        }
    }
    pdf.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    return !pdf.empty();
}

// BM_PdfSheet/N/L: the PDF of N items with names of L units (0: realistic), timed in turns with the
// baseline on the same rows.
void BM_PdfSheet(benchmark::State& state) {
    const CPrintPage page = SheetRows(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CPairTiming timing;
    for (auto _ : state) {
        std::string pdf, error;
        bool ok = true;
        pdf.reserve(1u << 20);
        timing.AddSubject(CPairTiming::Seconds([&] { ok = CQtPdfPrinter::ToPdf(page, DMPAPER_A4, [&pdf](const char* p, size_t n) { pdf.append(p, n); }, error); }));
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        timing.AddBaseline(CPairTiming::Seconds([&] { ok = PaintFixed(page, pdf); }));
        if (!ok) {
            state.SkipWithError("the baseline could not paint");
            return;
        }
        state.SetIterationTime(timing.BestSubject());
    }
    timing.Report(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PdfSheet)->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Args({10000, 250})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// BM_PdfPeak/N: tallivex sheet --format pdf of N realistic items as a process: its resident peak
// and the PDF's size, in MB.
void BM_PdfPeak(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string list = CBenchList::RealisticFilePath(n);
    const std::string out = CBenchFolder::Shared().FilePath("bench_pdf_" + std::to_string(n) + ".pdf");
    const CChildRun run({TALLIVEX_BINARY, "sheet", list, "--format", "pdf"},
                        {"QT_QPA_PLATFORM=offscreen", "TALLIVEX_DOCUMENTS=" + CBenchList::ProfileFolder()});
    long best = 0;
    for (auto _ : state) {
        long peak = 0;
        const double seconds = run.Run(out, &peak);
        if (seconds < 0) {
            state.SkipWithError(("could not run " + run.Describe()).c_str());
            return;
        }
        best = best == 0 ? peak : std::min(best, peak);
        state.SetIterationTime(seconds);
    }
    struct stat st {};
    stat(out.c_str(), &st);
    state.counters["peak_rss_mb"] = static_cast<double>(best) / 1024.0;
    state.counters["file_mb"] = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
    unlink(out.c_str());
}
BENCHMARK(BM_PdfPeak)->Arg(1000)->Arg(100000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
