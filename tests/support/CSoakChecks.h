// The soak walk's checks: the program against the model of what it must show and hold. After every
// event, the screen that shows, the message box's words and focus, the menu's selection, the
// document list, the list and its profile, the table row by row with its summary rows against the
// costing sheet, the dialog's fields, caret and focus, and a file just saved read back; after each
// run, the recovery copy and note input's end must leave and every file the model knows.
#pragma once

#include <string>
#include <string_view>

#include "tests/support/CSoakModel.h"

class CCeDocListDocTemplate;
class CHeadlessFrontEnd;

class CSoakChecks {
public:
    // Where the program leaves a value to the machine (a NaN's payload, the digits a field shows),
    // the checks take it into the model.
    explicit CSoakChecks(CSoakModel& model) : m_model(model) {}

    // Each is empty when every check held, else what broke.
    std::string AfterEvent(CCeDocListDocTemplate* pTemplate, const CHeadlessFrontEnd& frontEnd);
    std::string AfterRun(bool bExpectRecovery);

    // Text for a report: controls shown as \uXXXX, long texts cut.
    static std::string Shown(std::u16string_view text);

private:
    std::string CheckScreen(CCeDocListDocTemplate* pTemplate);
    std::string CheckDocument(CCeDocListDocTemplate* pTemplate);
    std::string CheckTable(CCeDocListDocTemplate* pTemplate);
    std::string CheckDialog();
    std::string CheckFiles();
    std::string CheckProfileFile();

    CSoakModel& m_model;
};
