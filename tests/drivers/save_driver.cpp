// Runs one save step of the program in a process of its own, for the reliability checks that kill
// a save or make its system calls fail from outside:
//
//   save_driver profile TAX MARGIN   CProfile::Save of the two percentages to the profile file
//   save_driver list OUT.tx FROM.tx  the document's OnSaveDocument to OUT of the list read from FROM
//   save_driver start                the program's start-up without a file, on a screen of 24 rows
//                                    and 80 columns that gets no input; prints the screen
//
// The documents folder is $TALLIVEX_DOCUMENTS. Exit status: 0 saved (or started); 1 the save
// failed (FALSE, or the user was told); 2 a usage error; 3 FROM could not be read.
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "afx/CArchive.h"
#include "afx/CHeadlessFrontEnd.h"
#include "afx/CTerminalWindowSystem.h"
#include "afx/CWinApp.h"
#include "model/CCsvImport.h"
#include "model/CProfile.h"
#include "model/CTallivexDoc.h"
#include "res/Resources.h"
#include "tests/drivers/CSaveDriverApp.h"

CSaveDriverApp theApp;

namespace {

int SaveProfile(std::string_view tax, std::string_view margin) {
    CProfile profile;
    if (CCsvImport::ParseNumber(tax, profile.m_dSalesTax) != CCsvImport::numberOk ||
        CCsvImport::ParseNumber(margin, profile.m_dProfitMargin) != CCsvImport::numberOk)
        return 2;
    profile.Save();
    return theApp.m_nMessages == 0 ? 0 : 1;
}

int SaveList(const char* out, const char* from) {
    CTallivexDoc doc;
    try {
        CFile file;
        CFileException error;
        if (!file.Open(CString::FromPathBytes(from), CFile::modeRead, &error)) throw error;
        CArchive ar(&file, CArchive::load, 4096);
        doc.Serialize(ar);
        ar.Close();
        file.Close();
    } catch (const CException& e) {
        std::fprintf(stderr, "save_driver: %s\n", e.GetErrorMessage().ToUtf8().c_str());
        return 3;
    }
    return doc.OnSaveDocument(CString::FromPathBytes(out)) ? 0 : 1;
}

int Start() {
    CHeadlessFrontEnd frontEnd(24, 80);
    const int result = AfxWinMain(theApp, frontEnd, {});
    std::fputs(frontEnd.GetText().c_str(), stdout);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    // As the program: a file size limit is a write error that the save reports.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "profile" && argc == 4) return SaveProfile(argv[2], argv[3]);
    if (command == "list" && argc == 4) return SaveList(argv[2], argv[3]);
    if (command == "start" && argc == 2) return Start();
    std::fputs("Usage: save_driver profile TAX MARGIN | list OUT.tx FROM.tx | start\n", stderr);
    return 2;
}
