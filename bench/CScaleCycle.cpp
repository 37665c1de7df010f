/*
 * Plays the user from inside the program's own calls for input. NextEvent compares the keys queued
 * with the keys handed out; when they are equal the current step is over, and EndStep takes its
 * time, checks the result and has StartStep queue the next keys. A failed check goes to Fail,
 * which moves to the done step, after which no more keys are queued. A cycle's figures gather in
 * the last entry of m_cycles.
 */
#include "bench/CScaleCycle.h"

#include <malloc.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "afx/CCeDocList.h"
#include "afx/CCeDocListDocTemplate.h"
#include "afx/CWinApp.h"
#include "model/CTallivexDoc.h"

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long long FileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Writing 5 to clear_refs starts a new resident peak from the resident set of the moment.
void ResetResidentPeak() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

}  // namespace

CScaleCycle::CScaleCycle(CWinApp& app, std::string strListPath, int nItems, int nFiles, int nCycles)
    : CHeadlessFrontEnd(24, 80),
      m_app(app),
      m_strListPath(std::move(strListPath)),
      m_nItems(nItems),
      m_nFiles(nFiles),
      m_nCycles(nCycles) {}

long long CScaleCycle::ResidentBytes(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long long kb = 0;
    const size_t len = std::strlen(field);
    // Testing for ':' right after the name rules out longer field names. The kernel gives the
    // figure in kB, so 2048 becomes 2097152 bytes; a field not found gives 0.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, len) == 0 && line[len] == ':') kb = std::atoll(line + len + 1);
    std::fclose(f);
    return kb * 1024;
}

long long CScaleCycle::HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // uordblks leaves out the blocks malloc took straight from mmap, so hblkhd is added for large
    // allocations.
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

// Keys must go in through here: one pushed without the count would still be waiting when NextEvent
// takes the step as over.
void CScaleCycle::Queue(int nKey, unsigned nMods) {
    PushKey(nKey, nMods);
    ++m_nQueued;
}

void CScaleCycle::QueueText(const char* text) {
    for (const char* p = text; *p; ++p) Queue(static_cast<unsigned char>(*p));
}

CTallivexDoc* CScaleCycle::OpenList() const {
    auto* pTemplate = dynamic_cast<CCeDocListDocTemplate*>(m_app.GetFirstDocTemplate());
    return pTemplate ? dynamic_cast<CTallivexDoc*>(pTemplate->GetDocument()) : nullptr;
}

int CScaleCycle::OpenItemCount() const { return OpenList() ? OpenList()->GetItemCount() : -1; }

// Cycles count from 1 in the message, as a cycle's entry exists before its first step; a failure
// at the starting check says cycle 0.
void CScaleCycle::Fail(const std::string& what) {
    if (m_strFault.empty()) m_strFault = "cycle " + std::to_string(m_cycles.size()) + ": " + what;
    m_step = done;
}

void CScaleCycle::StartStep(Step step) {
    m_step = step;
    m_dStepStart = Now();
    switch (step) {
    case opening: Queue(AfxKey::Enter); break;
    case adding:
        // The item dialog starts in the Item field; Tab goes on to Price, then Qty.
        Queue(AfxKey::Insert);
        QueueText("Scale item");
        Queue(AfxKey::Tab);
        QueueText("2.5");
        Queue(AfxKey::Tab);
        QueueText("4");
        Queue(AfxKey::Enter);
        break;
    case saving:
        m_nFileSizeBefore = FileSize(m_strListPath);
        Queue('s', MOD_CONTROL);
        break;
    case closing:
        Queue('o', MOD_CONTROL);
        Queue('n');
        break;
    case atDocList:
    case done: break;
    }
}

void CScaleCycle::EndStep() {
    // Read first, so that the checks below stay out of the step's time.
    const double seconds = Now() - m_dStepStart;
    // Each cycle before this one added an item and saved it.
    const int before = m_nItems + static_cast<int>(m_cycles.size()) - 1;
    auto* pTemplate = dynamic_cast<CCeDocListDocTemplate*>(m_app.GetFirstDocTemplate());
    const bool docListShows = pTemplate && AfxIsWindowShown(pTemplate->m_pDocList);
    switch (m_step) {
    case atDocList:
        if (!docListShows || pTemplate->m_pDocList->GetFileCount() != m_nFiles ||
            pTemplate->m_pDocList->GetFilePath(0).ToPathBytes() != m_strListPath)
            return Fail("the document list does not show the list first among " + std::to_string(m_nFiles) + " files");
        m_nHeapBefore = HeapInUse();
        m_nResidentBefore = ResidentBytes("VmRSS");
        m_cycles.emplace_back();
        ResetResidentPeak();
        return StartStep(opening);
    case opening:
        m_cycles.back().dOpenSeconds = seconds;
        // With 1000 items at the start, the third cycle must open with 1000 + 3 - 1 = 1002.
        if (OpenItemCount() != before)
            return Fail("opened with " + std::to_string(OpenItemCount()) + " items, not " + std::to_string(before));
        return StartStep(adding);
    case adding:
        m_cycles.back().dAddSeconds = seconds;
        // The new item must sit at index before, right after the old ones; 2.5 times 4 is exactly
        // 10.0 in binary, so no tolerance is needed.
        if (OpenItemCount() != before + 1 || OpenList()->GetItem(before).m_dTotal != 10.0)
            return Fail("the item was not added as typed (2.5 by 4)");
        return StartStep(saving);
    case saving:
        m_cycles.back().dSaveSeconds = seconds;
        if (FileSize(m_strListPath) <= m_nFileSizeBefore) return Fail("the save did not grow the file");
        return StartStep(closing);
    case closing: {
        Cycle& c = m_cycles.back();
        c.dCloseSeconds = seconds;
        if (OpenItemCount() != -1 || !docListShows || pTemplate->m_pDocList->GetFileCount() != m_nFiles)
            return Fail("the list did not close to the document list");
        // VmHWM must be read before the reset below starts the next cycle's peak.
        c.nPeakResident = ResidentBytes("VmHWM");
        c.nResidentAfter = ResidentBytes("VmRSS");
        c.nHeapAfter = HeapInUse();
        if (static_cast<int>(m_cycles.size()) >= m_nCycles) {
            m_step = done;
            return;
        }
        // This may move the entries, so c must not be used from here on.
        m_cycles.emplace_back();
        ResetResidentPeak();
        return StartStep(opening);
    }
    case done: return;
    }
}

CEvent CScaleCycle::NextEvent() {
    // The first call finds 0 keys queued and 0 handed out, so it checks the document list at once.
    // EndStep may queue keys, hence the second test comes after it.
    if (m_nHanded == m_nQueued && m_step != done) EndStep();
    if (m_nHanded < m_nQueued) ++m_nHanded;
    return CHeadlessFrontEnd::NextEvent();
}
