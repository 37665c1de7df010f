// A seeded random walk through the whole program on a headless terminal: every command and menu,
// the dialogs with good, garbage, huge, infinite and NaN input, pastes, Save As and the framework's
// save, the close question with each answer, reopening, resizes down to 1×1, and input ending at
// any moment; run after run in one documents folder. The walk keeps its own model of what the
// program must show and hold, and after every event compares the two: the table row by row and
// its summary rows against the costing sheet, the list and the profile against the model, every
// saved file read back. It stops at the first difference and says how to replay it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "afx/CString.h"
#include "model/CLineItem.h"
#include "tests/support/CScopedEnv.h"
#include "tests/support/CSoakInput.h"
#include "tests/support/CTempFolder.h"

class CCeDocListDocTemplate;
class CHeadlessFrontEnd;
class CTallivexApp;
class CWnd;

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
    enum class EUi { docList, list, menu, itemDialog, profileDialog, about, fileDialog, message };
    enum class EMessage {
        number,
        deleteQuestion,
        closeQuestion,
        replaceQuestion,
        saveFailed,
        openFailed,
        recoveryNote,
        areaQuestion
    };
    enum class EMenu { tools, list, profile, docTools };
    enum class EAfterClose { docList, newList, quit };
    enum class ESave { saveAs, frameworkSave };

    // An edit field as it must stand: its text, caret and selection, in UTF-16 units.
    struct Field {
        std::u16string text;
        int nCaret = 0;
        int nSelStart = 0;
        int nSelEnd = 0;
        // A number field shown by the dialog and not edited since gives back this value exactly.
        bool bEdited = false;
        std::optional<double> exact;
        void Set(std::u16string t);  // as SetWindowText: the caret at the end, nothing selected, not edited
        void SelectAll();
        void Replace(const std::u16string& with);
        void Key(int nKey);  // Left, Right, Home, End, Backspace, Delete
    };
    // A list file as the walk wrote or found it.
    struct ListFile {
        std::vector<CLineItem> items;
        bool bBroken = false;  // cannot be opened
    };

    // Runs, steps and checks.
    void Seed();
    void StartRun();
    void FinishRun();
    void Step();
    void EndInput();
    bool Check();
    bool CheckDocument();
    bool CheckTable();
    bool CheckDialog();
    bool CheckFiles();
    bool Fail(const std::string& what);
    std::string Where() const;
    void Note(const std::string& what);

    // Events, one step each.
    void Push(int nKey, UINT nMods, const std::string& what);
    void PushClick(int nRow, int nCol, const std::string& what);
    void PushPaste(const std::u16string& text, const std::string& what);
    void PushResize();

    // What to do next, by what shows.
    void Act();
    void ActSmallScreen();
    void ActDocList();
    void ActList();
    void ActMenu();
    void ActDialog();
    void ActField(Field& field, int nKind);
    void ActAbout();
    void ActFileDialog();
    void ActMessage();
    std::u16string FileNameToken();

    // What the program must do in answer.
    void ExpectDocList();
    void ExpectOpen(const std::string& path);
    void ExpectNewList();
    void ExpectClose(EAfterClose after);
    void ExpectCloseDone();
    void ExpectCloseCalledOff();
    void ExpectMessage(EMessage kind);
    static int FirstFocus(EMessage kind);
    void ExpectCommand(UINT nID);
    void ExpectItemDialog(int nChangeIndex);
    void ExpectProfileDialog();
    void ExpectFileDialog(ESave mode);
    void ExpectDialogGone();
    void ExpectFileDialogOk();
    void ExpectSaved(const std::string& path);
    void ExpectItemOk();
    void StoreItem(const CLineItem& item);  // the item dialog's OK taken: the add or the change
    void ExpectCalc();
    static std::optional<double> FieldValue(const Field& field);
    void ExpectProfileOk();
    void AfterMessage(bool bYes);

    // The program and its terminal, as they stand.
    CCeDocListDocTemplate* Template() const;
    std::string MessageText() const;
    bool ScreenUsable() const;
    std::vector<std::string> ExpectedDocList() const;

    std::uint64_t m_nSeed;
    long m_nSteps;
    long m_nStep = 0;
    CSoakInput m_input;
    CTempFolder m_folder;
    CScopedEnv m_env;
    std::unique_ptr<CTallivexApp> m_pApp;
    std::unique_ptr<CHeadlessFrontEnd> m_pFrontEnd;
    int m_nRows = 24;
    int m_nCols = 80;
    std::string m_strFailure;
    std::deque<std::string> m_recent;  // the last steps, for the failure report
    std::map<std::string, long> m_tally;
    bool m_bKilled = false;

    // The model: the files, the profile, and what shows.
    std::map<std::string, ListFile> m_files;  // by full path
    double m_dSalesTax = 0.0;
    double m_dProfitMargin = 0.0;
    bool m_bProfileWritten = false;  // check the profile file at the next step
    bool m_bCheckSaved = false;      // read the file just saved back at the next step
    std::string m_strSavedPath;
    bool m_bNotePending = false;     // a recovery note waits for the next start

    EUi m_ui = EUi::docList;
    EUi m_uiUnder = EUi::docList;          // the screen under a dialog or a menu
    EUi m_uiBeforeMessage = EUi::docList;  // what a message box covers
    std::deque<EMessage> m_messages;       // message boxes that come one after another, the first showing
    int m_nMessageFocus = 0;               // 0: the first button (OK or Yes), 1: No

    // The document list.
    std::vector<std::string> m_docFiles;
    int m_nDocFocus = -1;
    int m_nDocMark = -1;
    int m_nDocTop = 0;

    // The open list (also while it closes).
    bool m_bOpen = false;
    bool m_bClosing = false;
    EAfterClose m_afterClose = EAfterClose::docList;
    std::vector<CLineItem> m_items;
    std::vector<bool> m_computedTotal;  // a total the view worked out: a NaN's payload is the machine's
    int m_nChanged = 0;
    std::string m_strPath;
    CString m_strTitle;
    int m_nDeleteMark = -1;
    // The item dialog's width and height when it opened or Calc last ran, and the item its OK
    // holds while the area question asks about it.
    double m_dCalcWidth = 0.0, m_dCalcHeight = 0.0;
    CLineItem m_pendingItem;

    // The menu that shows.
    EMenu m_menu = EMenu::tools;
    int m_nMenuSelection = 0;

    // The dialog that shows.
    std::vector<Field> m_fields;
    std::vector<UINT> m_stops;  // its tab stops in order
    int m_nFocus = 0;           // index into m_stops
    int m_nChangeIndex = -1;    // the item that Change edits; -1 for Add
    std::vector<double> m_expectValues;  // the numbers the fields must show, once they are read
    bool m_bAdopt = false;
    bool m_bAdoptSelectFirst = false;
    bool m_bLenientQty = false;  // Calc's product: any NaN for a NaN
    int m_nRefusedField = -1;
    std::deque<char32_t> m_plan;  // characters still to type
    int m_nPlanField = -1;
    ESave m_saveMode = ESave::saveAs;
    std::string m_strDialogFolder;
    bool m_bAllFiles = false;  // the Save As dialog shows All Files
    std::string m_strPendingSave;  // the path a replace question is about
    bool m_bSaveFromClose = false;
};
