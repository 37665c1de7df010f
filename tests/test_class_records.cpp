// The class records of the program's frame, view and document: each names its class and, up the
// chain, every base the class derives from, so that IsKindOf answers as the classes do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "afx/CDocument.h"
#include "afx/CFrameWnd.h"
#include "afx/CListView.h"
#include "frame/CMainFrame.h"
#include "model/CTallivexDoc.h"
#include "view/CTallivexView.h"

namespace {

std::vector<std::string> Chain(const CRuntimeClass* record) {
    std::vector<std::string> names;
    for (; record; record = record->m_pBaseClass) names.emplace_back(record->m_lpszClassName);
    return names;
}

struct RecordCase {
    const CRuntimeClass* record;
    std::vector<std::string> chain;
};

TEST(ClassRecords, NameEachBaseUpToCObject) {
    const RecordCase cases[] = {
        {RUNTIME_CLASS(CMainFrame), {"CMainFrame", "CFrameWnd", "CWnd", "CCmdTarget", "CObject"}},
        {RUNTIME_CLASS(CTallivexView), {"CTallivexView", "CListView", "CView", "CWnd", "CCmdTarget", "CObject"}},
        {RUNTIME_CLASS(CTallivexDoc), {"CTallivexDoc", "CDocument", "CCmdTarget", "CObject"}},
    };
    for (const RecordCase& c : cases) EXPECT_EQ(Chain(c.record), c.chain);
}

// An object made from its record is a kind of each class its record names, and of no sibling.
TEST(ClassRecords, ObjectsMadeFromThemAreKindsOfTheirBases) {
    const std::unique_ptr<CObject> frame(RUNTIME_CLASS(CMainFrame)->CreateObject());
    const std::unique_ptr<CObject> view(RUNTIME_CLASS(CTallivexView)->CreateObject());
    const std::unique_ptr<CObject> doc(RUNTIME_CLASS(CTallivexDoc)->CreateObject());
    ASSERT_TRUE(frame && view && doc);
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && frame->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(view->IsKindOf(RUNTIME_CLASS(CView)) && view->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_FALSE(doc->IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(view->IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_FALSE(frame->IsKindOf(RUNTIME_CLASS(CView)));
    EXPECT_NE(dynamic_cast<CMainFrame*>(frame.get()), nullptr);
    EXPECT_NE(dynamic_cast<CTallivexView*>(view.get()), nullptr);
    EXPECT_NE(dynamic_cast<CTallivexDoc*>(doc.get()), nullptr);
}

}  // namespace
