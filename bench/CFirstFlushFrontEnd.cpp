/*
 * Notes the time before handing the first flush to the base class; later flushes leave it
 * unchanged.
 */
#include "bench/CFirstFlushFrontEnd.h"

void CFirstFlushFrontEnd::Flush() {
    if (!m_firstFlush) m_firstFlush = std::chrono::steady_clock::now();
    CHeadlessFrontEnd::Flush();
}
