// The framework's own command identifiers.
#pragma once

#include "afx/AfxTypes.h"

inline constexpr UINT ID_FILE_NEW = 0xE100;
inline constexpr UINT ID_FILE_OPEN = 0xE101;
inline constexpr UINT ID_FILE_CLOSE = 0xE102;
inline constexpr UINT ID_FILE_SAVE = 0xE103;
inline constexpr UINT ID_FILE_PRINT = 0xE107;
inline constexpr UINT ID_FILE_SAVE_AS = 0xE104;
inline constexpr UINT ID_EDIT_COPY = 0xE122;
inline constexpr UINT ID_EDIT_CUT = 0xE123;
inline constexpr UINT ID_EDIT_PASTE = 0xE125;
inline constexpr UINT ID_EDIT_UNDO = 0xE12B;
inline constexpr UINT ID_EDIT_REDO = 0xE12C;
inline constexpr UINT ID_APP_ABOUT = 0xE140;
inline constexpr UINT ID_APP_EXIT = 0xE141;
inline constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// The document list's texts that name the program's documents. A program gives its own in its
// string table under these IDs; without one the framework's generic text stands.
inline constexpr UINT AFX_IDS_DOCLIST_EMPTY = 0xF180;       // no document in the folders
inline constexpr UINT AFX_IDS_DOCLIST_START = 0xF181;       // how to start one
inline constexpr UINT AFX_IDS_DOCLIST_KEPT = 0xF182;        // above the documents folder's path
inline constexpr UINT AFX_IDS_DOCLIST_LOOKING = 0xF183;     // while the folders are read
inline constexpr UINT AFX_IDS_DOCLIST_FOUND = 0xF184;       // %d documents, %d folders
inline constexpr UINT AFX_IDS_DOCLIST_NO_MATCH = 0xF185;    // %s: the filter's text
inline constexpr UINT AFX_IDS_DOCLIST_SHOW_ALL = 0xF186;    // how to clear the filter
inline constexpr UINT AFX_IDS_DOCLIST_STOPPED = 0xF187;     // the read was stopped
inline constexpr UINT AFX_IDS_DOCLIST_DELETE_FAILED = 0xF188;
inline constexpr UINT AFX_IDS_RENAME_EMPTY = 0xF189;
inline constexpr UINT AFX_IDS_RENAME_SLASH = 0xF18A;
inline constexpr UINT AFX_IDS_RENAME_DOT = 0xF18B;
inline constexpr UINT AFX_IDS_RENAME_FAILED = 0xF18C;
inline constexpr UINT AFX_IDS_PRINT_UNAVAILABLE = 0xF18D;  // a window system that cannot print
inline constexpr UINT AFX_IDS_DOCLIST_TRASH_FAILED = 0xF198;  // no trash takes the document
