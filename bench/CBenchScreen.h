// The program's list screen without a terminal: a CTallivexApp on a headless front end (or on
// another window system the benchmark makes), started as the program starts (InitInstance shows the document list of the benchmarks' documents folder),
// and the list it opens there through its document template.
#pragma once

#include <memory>
#include <string>

#include "afx/CHeadlessFrontEnd.h"
#include "afx/CTerminalWindowSystem.h"
#include "app/CTallivexApp.h"

class CCeDocListDocTemplate;
class CTallivexDoc;
class CTallivexView;

class CBenchScreen {
public:
    CBenchScreen(int nRows, int nCols);
    explicit CBenchScreen(CWindowSystem& system);
    CBenchScreen(const CBenchScreen&) = delete;
    CBenchScreen& operator=(const CBenchScreen&) = delete;
    ~CBenchScreen();

    // A documents folder in the scratch folder with a few small lists and the profile (margin 20 %,
    // tax 8.25 %). The first call makes it and points TALLIVEX_DOCUMENTS at it for the whole run.
    static const std::string& DocumentsFolder();

    // The template's OpenDocumentFile: the list file read twice, the table built twice.
    BOOL Open(const std::string& path);
    // Back to no open list (the view, then the document); the document list is not shown again.
    void Close();

    CTallivexApp& GetApp() { return m_app; }
    CHeadlessFrontEnd& GetFrontEnd() { return *m_pFrontEnd; }
    CCeDocListDocTemplate* GetTemplate() const;
    CTallivexView* GetView() const;
    CTallivexDoc* GetDocument() const;

private:
    void Start(CWindowSystem& system);

    std::unique_ptr<CHeadlessFrontEnd> m_pFrontEnd;
    std::unique_ptr<CTerminalWindowSystem> m_pTerminal;
    CTallivexApp m_app;
};
