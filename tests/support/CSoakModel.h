// What the program must show and hold while the soak walk drives it, kept beside the program: the
// list files, the profile, the open list with its changed flag, the terminal's size, and the
// document list, menu, dialog or message box that shows with its fields and focus. Each Expect...
// is what the program must do in answer to one of the walk's events.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "afx/CString.h"
#include "model/CLineItem.h"
#include "tests/support/CFileBytes.h"

class CTempFolder;

class CSoakModel {
public:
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
        // What the dialog reads from it as a number; nothing when it holds none.
        std::optional<double> Value() const;
    };
    // A list file as the walk wrote or found it.
    struct ListFile {
        std::vector<CLineItem> items;
        bool bBroken = false;  // cannot be opened
    };

    // The Save As dialog's controls: the name, the folder's entries, the file type.
    static constexpr UINT kFileName = 0x4001, kFileList = 0x4002, kFileType = 0x4003;
    static constexpr const char* kProfileName = "TallivexProfile.dat";
    static constexpr const char* kNoteName = ".tallivex-recovered";

    explicit CSoakModel(const CTempFolder& folder);

    // A run starts on the arguments given: the list they name, the failure to open it, or the
    // document list; a recovery note left by the last run shows first.
    void ExpectStart(const std::vector<std::string>& args);
    void ExpectDocList();
    void ExpectOpen(const std::string& path);
    void ExpectNewList();
    void ExpectClose(EAfterClose after);
    void ExpectCloseDone();
    void ExpectCloseCalledOff();
    void ExpectMessage(EMessage kind);
    void ExpectMenu(EMenu menu);
    // A command from a menu, a key or a button; Change and Delete act on the table's mark.
    void ExpectCommand(UINT nID, int nMark);
    void ExpectItemDialog(int nChangeIndex);
    void ExpectProfileDialog();
    void ExpectFileDialog(ESave mode);
    void ExpectDialogGone();
    // A dialog's button pressed, by Enter, Space or a click; IDCANCEL for Esc too.
    void Press(UINT nID);
    void MoveFocus(int nStep);  // to the next (or previous) tab stop of the dialog
    // Ctrl+S: the list to its own file, or the Save As dialog when it has none.
    void ExpectSave();
    // The message box answered Yes (or OK) or No, or with Esc.
    void AfterMessage(bool bYes);
    void AfterEscape();
    void KeepRecoveryCopy(const std::string& path, const std::vector<CLineItem>& items);
    // The name the walk files the open list's recovery copy under: the program's, the title cut to
    // fit and " (recovered DATE).tx", but with a date that counts the copies rather than the clock.
    std::string FiledCopyName(int nCopy) const;
    void MoveFile(const std::string& from, const std::string& to);
    // The terminal took its new size (its list rows were nRowsBefore): the document list keeps as
    // much of itself in view as fits.
    void AfterResize(int nRowsBefore);
    // The document list scrolled the fewest rows that bring the row into view.
    void ShowDocRow(int nRow);
    int DocRowsInView() const;

    bool ScreenUsable() const;
    // What shows, for a failure report: the screen, the terminal's size, the list.
    std::string Where() const;
    // Every list file the document list must show, in its order.
    std::vector<std::string> ExpectedDocList() const;
    // The profile file's bytes: the sales tax and the profit margin.
    Bytes ProfileBytes() const;

    static bool IsQuestion(EMessage kind);
    static const char* UiName(EUi ui);
    static const char* MessageName(EMessage kind);
    static const char16_t* MessageWords(EMessage kind);  // words the box must say
    static std::string Leaf(const std::string& path);

    const CTempFolder& m_folder;
    std::map<std::string, long> m_tally;  // what happened, kind by kind

    // The files and the profile.
    std::map<std::string, ListFile> m_files;  // by full path
    double m_dSalesTax = 0.0;
    double m_dProfitMargin = 0.0;
    bool m_bProfileWritten = false;  // check the profile file at the next step
    bool m_bCheckSaved = false;      // read the file just saved back at the next step
    std::string m_strSavedPath;
    bool m_bNotePending = false;  // a recovery note waits for the next start
    std::string m_strRecoveryCopy;  // the copy the last run left, until the walk files it

    // What shows.
    int m_nRows = 24;
    int m_nCols = 80;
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
    ESave m_saveMode = ESave::saveAs;
    std::string m_strDialogFolder;
    bool m_bAllFiles = false;      // the Save As dialog shows All Files
    std::string m_strPendingSave;  // the path a replace question is about
    bool m_bSaveFromClose = false;

private:
    void ShowNextMessage();
    std::optional<std::vector<double>> ReadNumbers(size_t nFirst, size_t nEnd);
    void ExpectFileDialogOk();
    void ExpectSaved(const std::string& path);
    void RecordSave(const std::string& path);
    void ExpectItemOk();
    void StoreItem(const CLineItem& item);  // the item dialog's OK taken: the add or the change
    void ExpectCalc();
    void ExpectProfileOk();
};
