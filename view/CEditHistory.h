// The list's Add, Change and Delete steps since it was opened, to be taken back and done again.
#pragma once

#include <vector>

#include "model/CLineItem.h"

class CTallivexList;

class CEditHistory {
public:
    enum class Kind { Add, Change, Delete };
    // One step: where it happened, and the item as it was before (Change, Delete) and after (Add, Change).
    struct Step {
        Kind kind = Kind::Add;
        int nIndex = 0;
        CLineItem before;
        CLineItem after;
    };

    // A new step: what was undone can no longer be done again.
    void Record(Step step);
    BOOL CanUndo() const { return !m_undo.empty(); }
    BOOL CanRedo() const { return !m_redo.empty(); }
    // Takes the last step back on the list and gives it, or nullptr when there is none. Should memory
    // run out, the list and the history stay as they were.
    const Step* Undo(CTallivexList& list);
    // Does the last undone step again, as Undo does.
    const Step* Redo(CTallivexList& list);
    // The name of the step's kind as the command bar gives it: "Add", "Change" or "Delete".
    static const char16_t* KindName(Kind kind);

private:
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
};
