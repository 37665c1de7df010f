// The list document: the list of line items, by value, and the pricing profile applied to it,
// with the file steps and the Save As command.
#pragma once

#include "afx/CDocument.h"
#include "model/CTallivexList.h"

class CTallivexView;

class CTallivexDoc : public CDocument, public CTallivexList {
    DECLARE_DYNCREATE(CTallivexDoc)
public:
    CTallivexDoc() = default;
    ~CTallivexDoc() override = default;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(const CString& strPathName) override;
    void ReportSaveFailure(const CString& strPathName, const CException& e, BOOL bOutOfMemory) override;
    // Writes a copy of the list to a file the user chooses; the list keeps its own path and title.
    void OnFileSaveAs();
    void SaveAs();
    // Ctrl+S: the framework's save to the list's own file, which leaves no unsaved change.
    void OnFileSave();

    DECLARE_MESSAGE_MAP()

protected:
    CTallivexView* GetFirstView() const;
};
