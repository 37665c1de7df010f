// The amount text "%0.2f": CAmountFormatter::FormatAmount against std::to_chars(fixed, 2) and snprintf
// on the same values in the same iteration, each the best of several runs, with the ratios.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "bench/CBenchList.h"
#include "sheet/CAmountFormatter.h"

namespace {

constexpr int kValueCount = 4096;

// Set 0: the price, quantity and total of the benchmark lists' items. Set 1: random doubles of
// either sign with every exponent from 2^-10 to 2^62, the whole range that is done without to_chars.
std::vector<double> Values(int nSet) {
    std::vector<double> values;
    values.reserve(kValueCount);
    if (nSet == 0) {
        for (int i = 0; static_cast<int>(values.size()) < kValueCount; ++i) {
            const CLineItem item = CBenchList::MakeItem(i * 7919);
            values.insert(values.end(), {item.m_dPrice, item.m_dQty, item.m_dTotal});
        }
        values.resize(kValueCount);
    } else {
        std::mt19937_64 random(20261218);
        for (int i = 0; i < kValueCount; ++i) {
            const std::uint64_t exponent = static_cast<std::uint64_t>(1023 - 10 + static_cast<int>(random() % 73));
            values.push_back(std::bit_cast<double>(((random() & 1) << 63) | (exponent << 52) | (random() >> 12)));
        }
    }
    return values;
}

template <typename Format>
double Seconds(const std::vector<double>& values, Format&& format) {
    char buf[CAmountFormatter::kBufferSize];
    size_t chars = 0;
    const auto start = std::chrono::steady_clock::now();
    for (double d : values) {
        chars += format(d, buf);
        benchmark::DoNotOptimize(buf);
    }
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(chars);
    return std::chrono::duration<double>(end - start).count();
}

size_t FormatAmount(double d, char* buf) { return CAmountFormatter::FormatAmount(d, buf); }

size_t ToChars(double d, char* buf) {
    return static_cast<size_t>(
        std::to_chars(buf, buf + CAmountFormatter::kBufferSize, d, std::chars_format::fixed, 2).ptr - buf);
}

size_t Snprintf(double d, char* buf) {
    return static_cast<size_t>(std::snprintf(buf, CAmountFormatter::kBufferSize, "%0.2f", d));
}

std::string Text(size_t (*format)(double, char*), double d) {
    char buf[CAmountFormatter::kBufferSize];
    return std::string(buf, format(d, buf));
}

// Timed are the three formatters over the same values, in an order that turns each iteration, so
// that none always follows the same one; the best run of each is kept.
void BM_FormatAmount(benchmark::State& state) {
    const std::vector<double> values = Values(static_cast<int>(state.range(0)));
    size_t (*const formats[3])(double, char*) = {FormatAmount, ToChars, Snprintf};
    double best[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                      std::numeric_limits<double>::infinity()};
    int turn = 0;
    for (auto _ : state) {
        double ours = 0.0;
        for (int k = 0; k < 3; ++k) {
            const int which = (turn + k) % 3;
            const double seconds = Seconds(values, formats[which]);
            if (seconds < best[which]) best[which] = seconds;
            if (which == 0) ours = seconds;
        }
        turn = (turn + 1) % 3;
        state.SetIterationTime(ours);
    }
    for (double d : values) {
        const std::string expected = Text(Snprintf, d);
        if (Text(FormatAmount, d) != expected || Text(ToChars, d) != expected) {
            state.SkipWithError(("the texts differ for " + expected).c_str());
            return;
        }
    }
    const double n = static_cast<double>(values.size());
    state.counters["format_ns"] = best[0] * 1e9 / n;
    state.counters["to_chars_ns"] = best[1] * 1e9 / n;
    state.counters["snprintf_ns"] = best[2] * 1e9 / n;
    state.counters["ratio_to_chars"] = best[0] / best[1];
    state.counters["ratio_snprintf"] = best[0] / best[2];
}

}  // namespace

BENCHMARK(BM_FormatAmount)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
