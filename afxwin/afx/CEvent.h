// One input event from a front end: a key, a mouse action, a paste, a resize, or the end of input;
// or work that a window system's own widget hands to a window, done in the window layer's loop.
#pragma once

#include <functional>

#include "afx/CString.h"

class CWnd;

// Keys that are not characters; characters are their code points.
namespace AfxKey {
inline constexpr int Base = 0x110000;
inline constexpr int Up = Base + 1, Down = Base + 2, Left = Base + 3, Right = Base + 4;
inline constexpr int Home = Base + 5, End = Base + 6, PageUp = Base + 7, PageDown = Base + 8;
inline constexpr int Insert = Base + 9, Delete = Base + 10, Backspace = Base + 11;
inline constexpr int Tab = Base + 12, Enter = Base + 13, Escape = Base + 14;
inline constexpr int F1 = Base + 21;  // F1..F12 are F1 + 0..11
inline constexpr int F10 = F1 + 9;
}  // namespace AfxKey

inline constexpr UINT MOD_SHIFT = 0x1;
inline constexpr UINT MOD_CONTROL = 0x2;
inline constexpr UINT MOD_ALT = 0x4;

struct CEvent {
    // `close` names the end of input here, not the C library's close(): clang warns when
    // <unistd.h> came first (as <memory> brings it).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum Type { none, key, mouse, paste, resize, close, work };
#pragma GCC diagnostic pop
    enum MouseAction { press, release, wheelUp, wheelDown };

    Type type = none;
    int nKey = 0;    // key: a code point (Ctrl+S is 's' with MOD_CONTROL) or an AfxKey value
    UINT nMods = 0;  // key and mouse: MOD_ flags
    int nRow = 0;    // mouse: screen cell
    int nCol = 0;
    MouseAction action = press;
    int nButton = 1;  // mouse: 1 left, 2 middle, 3 right
    int nClicks = 1;  // mouse press: 2 for the second press of a double click, at the same cell
    CString text;     // paste: the text as pasted, not yet cleaned
    CWnd* pTarget = nullptr;           // work: the window it is done on
    std::function<void()> fnAction;    // work: what is done

    static CEvent Key(int k, UINT mods = 0) {
        CEvent e;
        e.type = key;
        e.nKey = k;
        e.nMods = mods;
        return e;
    }
    static CEvent Mouse(int row, int col, MouseAction a = press, int button = 1) {
        CEvent e;
        e.type = mouse;
        e.nRow = row;
        e.nCol = col;
        e.action = a;
        e.nButton = button;
        return e;
    }
    static CEvent DoubleClick(int row, int col) {
        CEvent e = Mouse(row, col);
        e.nClicks = 2;
        return e;
    }
    static CEvent Paste(CString s) {
        CEvent e;
        e.type = paste;
        e.text = std::move(s);
        return e;
    }
    static CEvent Resize() {
        CEvent e;
        e.type = resize;
        return e;
    }
    static CEvent Work(CWnd* pWnd, std::function<void()> fn) {
        CEvent e;
        e.type = work;
        e.pTarget = pWnd;
        e.fnAction = std::move(fn);
        return e;
    }
    static CEvent Close() {
        CEvent e;
        e.type = close;
        return e;
    }
};
