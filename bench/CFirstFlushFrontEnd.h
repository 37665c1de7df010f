// A headless front end that notes when it is first flushed: the moment the program's first full
// screen is out.
#pragma once

#include <chrono>
#include <optional>

#include "afx/CHeadlessFrontEnd.h"

class CFirstFlushFrontEnd : public CHeadlessFrontEnd {
public:
    using CHeadlessFrontEnd::CHeadlessFrontEnd;

    void Flush() override;
    std::optional<std::chrono::steady_clock::time_point> GetFirstFlush() const { return m_firstFlush; }

private:
    std::optional<std::chrono::steady_clock::time_point> m_firstFlush;
};
