// The program's identifiers: resources, commands, menu bar buttons, strings and dialog controls.
#pragma once

#include "afx/AfxRes.h"

// No two constants in this file share a value, though the groups interleave, so a new number must
// be checked against all of them and not just its own group.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDM_DOCLIST = 108;
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_LIST_MAINT = 130;
inline constexpr UINT IDD_MY_PROFILE = 131;
inline constexpr UINT IDD_FIND = 140;

inline constexpr UINT ID_LIST_ADD = 32774;
inline constexpr UINT ID_LIST_CHANGE = 32775;
inline constexpr UINT ID_LIST_DELETE = 32776;
inline constexpr UINT ID_PROFILE_MYPROFILE = 32780;
inline constexpr UINT ID_LIST_FIND = 32800;
inline constexpr UINT ID_LIST_FIND_NEXT = 32801;
inline constexpr UINT ID_LIST_SHOW_NAME = 32802;

// This group is split: two values lie just below IDM_DOCLIST (108), the other two among the
// commands.
inline constexpr UINT ID_MENUBAR_TOOLS = 106;
inline constexpr UINT ID_DOCLIST_TOOLS = 107;
inline constexpr UINT ID_MENUBAR_LIST = 32771;
inline constexpr UINT ID_MENUBAR_PROFILE = 32777;

inline constexpr UINT IDS_TOOLS = 103;
inline constexpr UINT IDS_LIST = 32773;
inline constexpr UINT IDS_PROFILE = 32779;
inline constexpr UINT IDS_TIP_NEW = 65000;
inline constexpr UINT IDS_TIP_FILE = 65001;
inline constexpr UINT IDS_TIP_HELP = 65002;
inline constexpr UINT IDS_TIP_CUT = 65004;
inline constexpr UINT IDS_TIP_COPY = 65005;
inline constexpr UINT IDS_TIP_PASTE = 65006;
inline constexpr UINT IDS_TIP_OK = 65007;

// Controls are numbered in one run across the dialogs, with 1008 to 1019 unused here.
inline constexpr UINT IDC_ITEM = 1000;
inline constexpr UINT IDC_PRICE = 1001;
inline constexpr UINT IDC_QTY = 1002;
inline constexpr UINT IDC_WIDTH = 1003;
inline constexpr UINT IDC_HEIGHT = 1004;
inline constexpr UINT IDC_CALC = 1005;
inline constexpr UINT IDC_SALES_TAX = 1006;
inline constexpr UINT IDC_PROFIT_MARGIN = 1007;
inline constexpr UINT IDC_FIND_TEXT = 1020;
