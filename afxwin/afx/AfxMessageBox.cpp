#include "afx/AfxWin.h"

#include <cstdio>

#include "afx/CDisplayText.h"
#include "afx/CFileIdentity.h"
#include "afx/CWinApp.h"

// A message's lines are those its text breaks with "\r\n"; any other control in it (a file name's
// line feed, an escape) shows as a visible symbol, as names do in the table.
int AfxMessageBox(const CString& text, UINT nType, UINT nIDHelp) {
    std::u16string shown;
    const std::u16string_view all = text.View();
    for (size_t start = 0;;) {
        const size_t end = all.find(u"\r\n", start);
        shown += CDisplayText::CleanUtf16(all.substr(start, end == std::u16string_view::npos ? end : end - start));
        if (end == std::u16string_view::npos) break;
        shown += u"\r\n";
        start = end + 2;
    }
    if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(CString(shown), nType, nIDHelp);
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    return (nType & MB_TYPEMASK) == MB_YESNO ? IDNO : IDOK;
}

BOOL AfxConfirmReplace(const CString& strPath, const CFileIdentity& known) {
    const CFileIdentity now = CFileIdentity::Of(strPath);
    if (!now.Exists() || now == known) return TRUE;
    const CString question = strPath.Mid(strPath.ReverseFind(u'/') + 1) +
                             u" has been changed by another program since you opened it.\r\nDo you want to replace it?";
    return AfxMessageBox(question, MB_YESNO) == IDYES;
}
