// The terminal the scale driver plays. From the document list it opens the list shown first, adds an
// item through the item dialog, saves with Ctrl+S, closes with Ctrl+O (answering No to the close
// prompt, as the file holds the change already), and does it all again, as many cycles as asked.
// Each step ends when the program asks for the key after the step's last one: the step's work is
// done and its screen presented. It times each step and takes each cycle's memory figures, and
// checks the list and its file as it goes.
#pragma once

#include <string>
#include <vector>

#include "afx/CHeadlessFrontEnd.h"

class CTallivexDoc;
class CWinApp;

class CScaleCycle : public CHeadlessFrontEnd {
public:
    struct Cycle {
        double dOpenSeconds = 0.0;
        double dAddSeconds = 0.0;
        double dSaveSeconds = 0.0;
        double dCloseSeconds = 0.0;
        long long nPeakResident = 0;     // VmHWM over the cycle, bytes
        long long nResidentAfter = 0;    // VmRSS with the document list back, bytes
        long long nHeapAfter = 0;        // malloc's bytes in use then (mallinfo2)
    };

    // nFiles: the files the document list shows, the list first among them.
    CScaleCycle(CWinApp& app, std::string strListPath, int nItems, int nFiles, int nCycles);

    CEvent NextEvent() override;

    const std::vector<Cycle>& GetCycles() const { return m_cycles; }
    long long GetHeapBefore() const { return m_nHeapBefore; }
    long long GetResidentBefore() const { return m_nResidentBefore; }
    // Empty while every check held; else what went wrong first.
    const std::string& GetFault() const { return m_strFault; }

    static long long ResidentBytes(const char* field);  // "VmRSS" or "VmHWM" of /proc/self/status
    static long long HeapInUse();

private:
    enum Step { atDocList, opening, adding, saving, closing, done };

    void Queue(int nKey, unsigned nMods = 0);
    void QueueText(const char* text);
    void StartStep(Step step);
    void EndStep();
    void Fail(const std::string& what);
    CTallivexDoc* OpenList() const;
    int OpenItemCount() const;  // -1 while no list is open

    CWinApp& m_app;
    std::string m_strListPath;
    int m_nItems;
    int m_nFiles;
    int m_nCycles;
    Step m_step = atDocList;
    long long m_nQueued = 0;
    long long m_nHanded = 0;
    double m_dStepStart = 0.0;
    long long m_nFileSizeBefore = 0;
    long long m_nHeapBefore = 0;
    long long m_nResidentBefore = 0;
    std::vector<Cycle> m_cycles;
    std::string m_strFault;
};
