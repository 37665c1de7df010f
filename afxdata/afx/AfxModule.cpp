/*
 * Holds the program's module in one static object, which AfxSetModule overwrites and the getters
 * return by reference.
 */
#include "afx/AfxModule.h"

namespace {
AFX_MODULE& Module() {
    static AFX_MODULE module;
    return module;
}
}  // namespace

void AfxSetModule(const AFX_MODULE& module) {
    // A name the program leaves out keeps the framework's own.
    const AFX_MODULE generic;
    AFX_MODULE& m = Module();
    m = module;
    if (!m.lpszAppName) m.lpszAppName = generic.lpszAppName;
    // From here on an empty name counts as left out too, while an empty lpszAppName is kept.
    // lpszDocumentsVariable gets no default, since null means none.
    if (!m.lpszCommandName || !*m.lpszCommandName) m.lpszCommandName = generic.lpszCommandName;
    if (!m.lpszStateFolder || !*m.lpszStateFolder) m.lpszStateFolder = generic.lpszStateFolder;
    if (!m.lpszRecoveryNote || !*m.lpszRecoveryNote) m.lpszRecoveryNote = generic.lpszRecoveryNote;
    if (!m.lpszHiddenFileTag || !*m.lpszHiddenFileTag) m.lpszHiddenFileTag = generic.lpszHiddenFileTag;
}

const AFX_MODULE& AfxGetModule() { return Module(); }

const AFX_RESOURCES& AfxGetResources() { return Module().resources; }
