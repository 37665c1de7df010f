/*
 * Keeps the smallest time of each side; both start at infinity, so the first time added replaces
 * it.
 */
#include "bench/CPairTiming.h"

#include <algorithm>

void CPairTiming::AddSubject(double dSeconds) { m_dBestSubject = std::min(m_dBestSubject, dSeconds); }

void CPairTiming::AddBaseline(double dSeconds) { m_dBestBaseline = std::min(m_dBestBaseline, dSeconds); }

// A zero baseline gives 0 instead of a division by zero.
double CPairTiming::Ratio() const { return m_dBestBaseline > 0.0 ? m_dBestSubject / m_dBestBaseline : 0.0; }

void CPairTiming::Report(benchmark::State& state, int nItems) const {
    // Seconds to nanoseconds per item: 0.002 s over 1000 items is 2000. nItems must not be 0.
    state.counters["per_item_ns"] = m_dBestSubject * 1e9 / static_cast<double>(nItems);
    state.counters["subject_ms"] = m_dBestSubject * 1e3;
    state.counters["baseline_ms"] = m_dBestBaseline * 1e3;
    state.counters["ratio"] = Ratio();
}
