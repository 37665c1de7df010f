// Times a step and the plain system work it stands against, in turn within each iteration, and keeps
// the best time of each: on a noisy machine the best of several runs is the steadiest figure, and
// taking both in the same iteration exposes them to the same load.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

class CPairTiming {
public:
    template <typename Step>
    static double Seconds(Step&& step) {
        const auto start = std::chrono::steady_clock::now();
        step();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    void AddSubject(double dSeconds);
    void AddBaseline(double dSeconds);
    double BestSubject() const { return m_dBestSubject; }
    double BestBaseline() const { return m_dBestBaseline; }
    double Ratio() const;

    // Counters: per_item_ns, subject_ms and baseline_ms (best of each), and their ratio.
    void Report(benchmark::State& state, int nItems) const;

private:
    double m_dBestSubject = std::numeric_limits<double>::infinity();
    double m_dBestBaseline = std::numeric_limits<double>::infinity();
};
