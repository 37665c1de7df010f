// CString::Format on the program's own formats against libfmt's sprintf (called directly, its
// fastest use), on the same values in the same iteration: the best of each, and their ratio. Both
// must write what snprintf writes (here and on the hard values of the string tests). Format stays
// our own: libfmt's fixed cost per call makes it the slower on the short texts of the document list.
#include <benchmark/benchmark.h>
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cfloat>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "afx/CString.h"
#include "bench/CPairTiming.h"

namespace {

constexpr int kValueCount = 4096;

struct Values {
    std::vector<double> percents;         // as a profile holds them: 0 to 100 in steps of 0.25, a few odd ones
    std::vector<unsigned long long> sizes;  // file sizes of the document list: shown below 1024 of a unit
};

Values MakeValues() {
    std::mt19937_64 random(20261218);
    Values v;
    for (int i = 0; i < kValueCount; ++i) {
        v.percents.push_back(i % 16 == 0 ? static_cast<double>(random() % 100000) / 997.0
                                         : static_cast<double>(random() % 401) / 4.0);
        v.sizes.push_back(random() >> (random() % 60));
    }
    return v;
}

std::string Narrow(const std::u16string& s) { return CString(s).ToUtf8(); }

// 0: the sheet's "PROFIT MARGIN: %0.2f %%"; 1 and 2: the document list's "%u B" and "%u %s";
// 3: its "%d lists found in %d folders so far."
std::u16string Ours(int nCase, const Values& v, int i) {
    CString s;
    const auto k = static_cast<size_t>(i);
    switch (nCase) {
    case 0: s.Format(u"PROFIT MARGIN: %0.2f %%", v.percents[k]); break;
    case 1: s.Format(u"%u B", v.sizes[k] % 1024); break;
    case 2: s.Format(u"%u %s", v.sizes[k] % 1024, u"KB"); break;
    default: s.Format(u"%d lists found in %d folders so far.", i * 7, i); break;
    }
    return std::move(s.Str());
}

std::u16string Fmt(int nCase, const Values& v, int i) {
    const auto k = static_cast<size_t>(i);
    switch (nCase) {
    case 0: return fmt::sprintf(u"PROFIT MARGIN: %0.2f %%", v.percents[k]);
    case 1: return fmt::sprintf(u"%u B", v.sizes[k] % 1024);
    case 2: return fmt::sprintf(u"%u %s", v.sizes[k] % 1024, std::u16string_view(u"KB"));
    default: return fmt::sprintf(u"%d lists found in %d folders so far.", i * 7, i);
    }
}

std::string Printf(int nCase, const Values& v, int i) {
    char buf[128];
    const auto k = static_cast<size_t>(i);
    switch (nCase) {
    case 0: std::snprintf(buf, sizeof buf, "PROFIT MARGIN: %0.2f %%", v.percents[k]); break;
    case 1: std::snprintf(buf, sizeof buf, "%llu B", v.sizes[k] % 1024); break;
    case 2: std::snprintf(buf, sizeof buf, "%llu %s", v.sizes[k] % 1024, "KB"); break;
    default: std::snprintf(buf, sizeof buf, "%d lists found in %d folders so far.", i * 7, i); break;
    }
    return buf;
}

#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// The hard values of the string tests: both write what snprintf writes, or the message says where not.
std::string HardValueDifference() {
    const double values[] = {0.0, -0.0, 20, 8.25, -10, 0.125, 2.675, 1e22, DBL_MAX, -DBL_MAX, DBL_MIN,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::quiet_NaN()};
    const char* formats[] = {"PROFIT MARGIN: %0.2f %%", "%0.2f", "%f", "%8.3f|", "%-8.1f|", "%08.2f", "%.0f", "%.300f"};
    for (const char* format : formats) {
        const std::u16string wide(format, format + std::char_traits<char>::length(format));
        for (double d : values) {
            char expected[1024];
            std::snprintf(expected, sizeof expected, format, d);
            CString ours;
            ours.Format(wide, d);
            if (ours.ToUtf8() != expected) return std::string("CString::Format differs at ") + expected;
            if (Narrow(fmt::sprintf(wide, d)) != expected) return std::string("fmt::sprintf differs at ") + expected;
        }
    }
    return {};
}

void BM_CStringFormat(benchmark::State& state) {
    const int nCase = static_cast<int>(state.range(0));
    const Values values = MakeValues();
    if (const std::string difference = HardValueDifference(); !difference.empty()) {
        state.SkipWithError(difference.c_str());
        return;
    }
    for (int i = 0; i < kValueCount; ++i) {
        const std::string expected = Printf(nCase, values, i);
        if (Narrow(Ours(nCase, values, i)) != expected || Narrow(Fmt(nCase, values, i)) != expected) {
            state.SkipWithError(("the texts differ for " + expected).c_str());
            return;
        }
    }
    CPairTiming timing;
    bool oursFirst = true;
    for (auto _ : state) {
        size_t units = 0;
        auto ours = [&] {
            for (int i = 0; i < kValueCount; ++i) units += Ours(nCase, values, i).size();
        };
        auto library = [&] {
            for (int i = 0; i < kValueCount; ++i) units += Fmt(nCase, values, i).size();
        };
        double seconds;
        if (oursFirst) {
            timing.AddSubject(seconds = CPairTiming::Seconds(ours));
            timing.AddBaseline(CPairTiming::Seconds(library));
        } else {
            timing.AddBaseline(CPairTiming::Seconds(library));
            timing.AddSubject(seconds = CPairTiming::Seconds(ours));
        }
        oursFirst = !oursFirst;
        benchmark::DoNotOptimize(units);
        state.SetIterationTime(seconds);
    }
    state.counters["format_ns"] = timing.BestSubject() * 1e9 / kValueCount;
    state.counters["fmt_ns"] = timing.BestBaseline() * 1e9 / kValueCount;
    state.counters["ratio_fmt"] = timing.Ratio();
}

}  // namespace

BENCHMARK(BM_CStringFormat)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMicrosecond);
