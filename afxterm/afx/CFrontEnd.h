// The one small interface between the framework and a terminal: draw a run of cells, place the
// cursor, flush, and wait for the next event. The terminal (ncursesw) and the headless front end
// used by tests stand behind it.
#pragma once

#include "afx/CEvent.h"
#include "afx/CScreen.h"

class CFrontEnd {
public:
    virtual ~CFrontEnd() = default;

    virtual void GetSize(int& nRows, int& nCols) = 0;
    virtual void DrawRun(int row, int col, const CCell* cells, int count) = 0;
    virtual void PlaceCursor(int row, int col, bool visible) = 0;
    virtual void Flush() = 0;
    // Blocks until there is an event. A front end whose input has ended returns CEvent::close, again and again.
    virtual CEvent NextEvent() = 0;
    // TRUE when an event is already there, so that NextEvent would not wait: long work asks it to
    // see whether the user has pressed a key meanwhile.
    virtual bool HasEvent() { return false; }
};
