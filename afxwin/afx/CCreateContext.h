// What the template hands to a new view: the document it joins and the frame it lives in.
#pragma once

class CDocument;
class CDocTemplate;
class CFrameWnd;
struct CRuntimeClass;

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
