// A seeded random walk through the whole program on a headless terminal: every command and menu,
// the dialogs with good, garbage, huge, infinite and NaN input, pastes, Save As and the framework's
// save, the close question with each answer, reopening, resizes down to 1×1, and input ending at
// any moment; run after run in one documents folder. Beside the program the walk keeps its model
// of what the program must show and hold (CSoakModel), and after every event its checks
// (CSoakChecks) compare the two: the table row by row and its summary rows against the costing
// sheet, the list and the profile against the model, every saved file read back. It stops at the
// first difference and says how to replay it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "tests/support/CScopedEnv.h"
#include "tests/support/CSoakChecks.h"
#include "tests/support/CSoakInput.h"
#include "tests/support/CSoakModel.h"
#include "tests/support/CTempFolder.h"

class CCeDocListDocTemplate;
class CHeadlessFrontEnd;
class CTallivexApp;

class CSoakWalk {
public:
    CSoakWalk(std::uint64_t nSeed, long nSteps);
    ~CSoakWalk();
    CSoakWalk(const CSoakWalk&) = delete;
    CSoakWalk& operator=(const CSoakWalk&) = delete;

    // Walks until the steps are used up or an invariant breaks. Empty when every check held;
    // otherwise what broke, at which step, the last steps before it, and how to replay the walk.
    std::string Run();
    long GetSteps() const { return m_nStep; }
    // What the walk did, kind by kind: "adds 812, refused numbers 301, ...".
    std::string GetTally() const;

private:
    using EUi = CSoakModel::EUi;
    using EMessage = CSoakModel::EMessage;
    using EMenu = CSoakModel::EMenu;

    // Runs and steps.
    void Seed();
    void StartRun();
    void FinishRun();
    void FileRecoveryCopy();
    void Step();
    void EndInput();
    void Fail(const std::string& what);  // the first failure of the walk, with its report
    void Note(const std::string& what);

    // Events, one step each.
    void Push(int nKey, UINT nMods, const std::string& what);
    void PushClick(int nRow, int nCol, const std::string& what);
    void PushPaste(const std::u16string& text, const std::string& what);
    void PushResize();
    // A character typed into the field: the key of its first code point, and what the field keeps.
    void Type(CSoakModel::Field& field, const std::u16string& typed, const std::string& what);
    void TypePlanned(CSoakModel::Field& field);  // the next character still to type

    // What to do next, by what shows.
    void Act();
    void ActSmallScreen();
    void ActDocList();
    void ActList();
    void ActMenu();
    void ActDialog();
    void ActField(CSoakModel::Field& field, int nKind);
    void ActAbout();
    void ActFileDialog();
    void ActMessage();
    std::u16string FileNameToken();
    void Command(UINT nID);  // a command from a menu or a key, on the table's mark as it stands

    CCeDocListDocTemplate* Template() const;

    std::uint64_t m_nSeed;
    long m_nSteps;
    long m_nStep = 0;
    CSoakInput m_input;
    CTempFolder m_folder;
    CScopedEnv m_env;
    CSoakModel m_model;
    CSoakChecks m_checks;
    std::unique_ptr<CTallivexApp> m_pApp;
    std::unique_ptr<CHeadlessFrontEnd> m_pFrontEnd;
    std::string m_strFailure;
    std::deque<std::string> m_recent;  // the last steps, for the failure report
    bool m_bKilled = false;
    std::deque<char32_t> m_plan;  // characters still to type
    int m_nPlanField = -1;
    int m_nFiledCopies = 0;  // recovery copies renamed so far
};
