// Window messages, notification structures and the message-map machinery.
#pragma once

#include "afx/AfxTypes.h"

class CWnd;
class CCmdTarget;

inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_NOTIFY = 0x004E;
inline constexpr UINT WM_COMMAND = 0x0111;

inline constexpr UINT BN_CLICKED = 0;
inline constexpr int CN_COMMAND = 0;

inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
inline constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 97;
inline constexpr UINT TB_SETTOOLTIPS = 0x0451;
// The command bar's own steps, as messages to its window: wParam the button position, lParam the
// menu bar's ID; wParam the adornment flags.
inline constexpr UINT CBM_INSERTMENUBAR = 0x0600;
inline constexpr UINT CBM_ADDADORNMENTS = 0x0601;

// Window styles the program names.
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD DS_SETFONT = 0x40;
inline constexpr DWORD DS_MODALFRAME = 0x80;
inline constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;
inline constexpr DWORD SS_LEFT = 0x0000;
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;  // one row at a time: Space and Shift do not extend the selection
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr int LVCFMT_LEFT = 0, LVCFMT_RIGHT = 1, LVCFMT_CENTER = 2, LVCFMT_JUSTIFYMASK = 3;
inline constexpr UINT LVCF_FMT = 0x1, LVCF_WIDTH = 0x2, LVCF_TEXT = 0x4, LVCF_SUBITEM = 0x8;
inline constexpr UINT LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_STATE = 0x8;
inline constexpr DWORD CBRS_TOP = 0x2800;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
inline constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_DOCLIST = 0xE40A;
inline constexpr UINT AFX_IDC_STATIC = 0xFFFF;
inline constexpr int NM_DOCLIST_SHOWN = 0x2B18;  // the document list window has been shown
inline constexpr int NM_CLICK = -2;              // a list control row was clicked
inline constexpr int NM_DBLCLK = -3;             // a list control row was double-clicked
inline constexpr int LVN_COLUMNCLICK = -108;     // a list control column title was clicked (NMLISTVIEW)

struct NMHDR {
    CWnd* hwndFrom = nullptr;
    UINT idFrom = 0;
    int code = 0;
};

// A list control's notification about one row or column.
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
};

struct CREATESTRUCT {
    DWORD style = 0;
    DWORD dwExStyle = 0;
    const char16_t* lpszClass = nullptr;
    const char16_t* lpszName = nullptr;
    CWnd* hwndParent = nullptr;
    UINT hMenu = 0;  // the child ID
    void* lpCreateParams = nullptr;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct LVCOLUMN {
    UINT mask = 0;
    int fmt = LVCFMT_LEFT;
    int cx = 0;
    const char16_t* pszText = nullptr;
    int iSubItem = 0;
};

// Message maps: a table per class of the messages and commands it handles, chained to its base's.
enum AfxSig {
    AfxSig_end = 0,
    AfxSig_vv,         // void ()               WM_COMMAND, BN_CLICKED, WM_DESTROY
    AfxSig_is,         // int (LPCREATESTRUCT)  WM_CREATE
    AfxSig_vW,         // void (CWnd*)          WM_SETFOCUS
    AfxSig_vNMHDRpl,   // void (NMHDR*, LRESULT*) WM_NOTIFY
};

using AFX_PMSG = void (CCmdTarget::*)();

// The handler, held under the signature its entry names.
union AFX_PMSG_ANY {
    void (CCmdTarget::*vv)();
    int (CCmdTarget::*is)(LPCREATESTRUCT);
    void (CCmdTarget::*vW)(CWnd*);
    void (CCmdTarget::*vNMHDRpl)(NMHDR*, LRESULT*);
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;  // notification code (BN_CLICKED, a WM_NOTIFY code)
    UINT nID;    // the command or child ID; 0 for window messages
    UINT nLastID;
    AfxSig nSig;
    AFX_PMSG_ANY pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* GetThisMessageMap();        \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                              \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }      \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                       \
        using ThisClass [[maybe_unused]] = theClass;                                                       \
        using TheBaseClass [[maybe_unused]] = baseClass;                                                     \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                   \
            {0, 0, 0, 0, AfxSig_end, {.vv = nullptr}}};                                             \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
        return &messageMap;                                                                 \
    }

// The handler is checked against its signature in its own class, then held as a base member pointer.
#define AFX_MSG_CAST(member, ret, args, fn) \
    {.member = static_cast<ret (CCmdTarget::*) args>(static_cast<ret (ThisClass::*) args>(fn))}

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, AFX_MSG_CAST(vv, void, (), &ThisClass::memberFxn)},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv, AFX_MSG_CAST(vv, void, (), &ThisClass::memberFxn)},
#define ON_NOTIFY(code, id, memberFxn) \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vNMHDRpl, AFX_MSG_CAST(vNMHDRpl, void, (NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_NOTIFY_RANGE(code, idFirst, idLast, memberFxn) \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(idFirst), static_cast<UINT>(idLast), AfxSig_vNMHDRpl, AFX_MSG_CAST(vNMHDRpl, void, (NMHDR*, LRESULT*), &ThisClass::memberFxn)},
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, AfxSig_is, AFX_MSG_CAST(is, int, (LPCREATESTRUCT), &ThisClass::OnCreate)},
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, 0, AfxSig_vv, AFX_MSG_CAST(vv, void, (), &ThisClass::OnDestroy)},
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, AfxSig_vW, AFX_MSG_CAST(vW, void, (CWnd*), &ThisClass::OnSetFocus)},
