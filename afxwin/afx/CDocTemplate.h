// Ties a document class, a frame class and a view class to a resource ID, and makes the three for each document.
#pragma once

#include "afx/CCmdTarget.h"
#include "afx/CString.h"

class CDocument;
struct CRuntimeClass;

class CDocTemplate : public CCmdTarget {
public:
    enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);

    // One of the seven fields of the document string (resource nIDResource), separated by line feeds.
    BOOL GetDocString(CString& rString, DocStringIndex index) const;

    // nullptr starts a new document; a path opens that file. The document, or nullptr when it failed.
    virtual CDocument* OpenDocumentFile(const CString* pszPathName) = 0;
    virtual BOOL ShowDocList() = 0;
    // Asks each open document's view whether it may close (SaveModified); FALSE when one calls the
    // close off. CloseAllDocuments itself asks nothing.
    virtual BOOL SaveAllModified() { return TRUE; }
    virtual void CloseAllDocuments() = 0;
    // The program is ending without anyone to ask (input has ended): keep what would be lost.
    virtual void OnInputEnded() {}
    virtual void DestroyFrame() = 0;
    virtual CString GetFilter() const { return u"All Files|*.*|"; }
    // The first pattern of the filter without its star: ".tx" for "*.tx".
    CString GetDefaultExtension() const;

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};
