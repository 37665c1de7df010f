// The program's resources as the framework reads them: string table, menus, menu bars (raw
// bytes), accelerators, dialog templates, the terminal's extra keys and the icons' images. The
// program hands them in with its module at start-up (AfxSetModule); the framework never holds
// resources of its own.
#pragma once

#include <span>

#include "afx/AfxTypes.h"

struct CRuntimeClass;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

struct AFX_STRING_ENTRY {
    UINT nID;
    const char16_t* lpszText;
};

struct AFX_MENU_ITEM {
    UINT nID;  // 0: a separator
    const char16_t* lpszText;
};

struct AFX_MENU_POPUP {
    const char16_t* lpszText;
    std::span<const AFX_MENU_ITEM> items;
};

struct AFX_MENU {
    UINT nID;
    std::span<const AFX_MENU_POPUP> popups;
};

struct AFX_RCDATA {
    UINT nID;
    std::span<const BYTE> data;
};

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;
inline constexpr BYTE AFX_ACCEL_LAST = 0x80;

struct ACCEL {
    BYTE fVirt;
    WORD key;  // a virtual-key code: 'A'..'Z' for letters
    WORD cmd;
};

struct AFX_ACCEL_TABLE {
    UINT nID;
    std::span<const ACCEL> entries;
};

struct AFX_DLGITEM {
    const char16_t* lpszClass;  // u"STATIC", u"EDIT" or u"BUTTON"
    const char16_t* lpszText;
    UINT nID;
    int x, y, cx, cy;  // dialog units
    DWORD dwStyle;
};

struct AFX_DLGTEMPLATE {
    UINT nID;
    DWORD dwStyle;
    DWORD dwExStyle;
    int cx, cy;  // dialog units
    const char16_t* lpszTitle;
    const char16_t* lpszFont;
    int nPointSize;
    std::span<const AFX_DLGITEM> items;
};

// Keys of the terminal that send a command while a window of the given class has the focus.
struct AFX_KEY_BINDING {
    const CRuntimeClass* pWindowClass;  // the focused window's class, or one of its parents'
    int nKey;
    UINT nMods;
    UINT nCmd;
};

// One line of the key table: on which screen, which keys (", " between them), what they do.
// --help, the key screen (F1) and the manual are written from it.
struct AFX_KEY_HELP {
    const char16_t* lpszScreen;  // "Everywhere", or a screen's own name: "List screen", "Menus" ...
    const char16_t* lpszKeys;
    const char16_t* lpszDoes;
};

struct AFX_VERSION_STRING {
    const char16_t* lpszName;
    const char16_t* lpszValue;
};

// One image of an icon, a PNG file's bytes; an icon has one such entry for each of its sizes.
struct AFX_ICON_IMAGE {
    UINT nID;
    std::span<const BYTE> png;
};

struct AFX_RESOURCES {
    std::span<const AFX_STRING_ENTRY> strings;
    std::span<const AFX_MENU> menus;
    std::span<const AFX_RCDATA> rcdata;
    std::span<const AFX_ACCEL_TABLE> accelerators;
    std::span<const AFX_DLGTEMPLATE> dialogs;
    std::span<const AFX_KEY_BINDING> keys;
    std::span<const AFX_VERSION_STRING> version;
    std::span<const AFX_KEY_HELP> keyHelp;
    std::span<const AFX_ICON_IMAGE> icons;
};

const AFX_RESOURCES& AfxGetResources();  // the resources of the module handed in (AfxModule.h)

HINSTANCE AfxGetInstanceHandle();
// Copies string nID into the buffer, at most nBufferMax - 1 units and a terminator; returns the
// units copied, 0 when there is no such string.
int LoadString(HINSTANCE hInstance, UINT nID, char16_t* lpBuffer, int nBufferMax);
const AFX_MENU* AfxFindMenu(UINT nID);
const AFX_RCDATA* AfxFindRcData(UINT nID);
const AFX_ACCEL_TABLE* AfxFindAccelerators(UINT nID);
const AFX_DLGTEMPLATE* AfxFindDialog(UINT nID);
const char16_t* AfxFindString(UINT nID);  // nullptr when there is no such string
// String nID of the program's string table, or lpszDefault, the framework's own, without one.
const char16_t* AfxFindString(UINT nID, const char16_t* lpszDefault);
