#include "view/CEditHistory.h"

#include "model/CTallivexList.h"

void CEditHistory::Record(Step step) {
    m_undo.push_back(std::move(step));
    m_redo.clear();
}

namespace {
// The list as it was before the step (bForward false) or after it (true).
void Apply(CTallivexList& list, const CEditHistory::Step& step, bool bForward) {
    using Kind = CEditHistory::Kind;
    const bool insert = bForward ? step.kind == Kind::Add : step.kind == Kind::Delete;
    const bool remove = bForward ? step.kind == Kind::Delete : step.kind == Kind::Add;
    if (insert)
        list.InsertItem(bForward ? step.after : step.before, step.nIndex);
    else if (remove)
        list.RemoveItem(step.nIndex);
    else
        list.ReplaceItem(bForward ? step.after : step.before, step.nIndex);
}

const CEditHistory::Step* Move(CTallivexList& list, std::vector<CEditHistory::Step>& from,
                               std::vector<CEditHistory::Step>& to, bool bForward) {
    if (from.empty()) return nullptr;
    to.reserve(to.size() + 1);
    Apply(list, from.back(), bForward);
    to.push_back(std::move(from.back()));
    from.pop_back();
    return &to.back();
}
}  // namespace

const CEditHistory::Step* CEditHistory::Undo(CTallivexList& list) { return Move(list, m_undo, m_redo, false); }

const CEditHistory::Step* CEditHistory::Redo(CTallivexList& list) { return Move(list, m_redo, m_undo, true); }

const char16_t* CEditHistory::KindName(Kind kind) {
    switch (kind) {
    case Kind::Add: return u"Add";
    case Kind::Change: return u"Change";
    case Kind::Delete: return u"Delete";
    }
    return u"";
}
