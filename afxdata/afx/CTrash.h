// The desktop's trash, as the freedesktop.org trash lays it out: a file moved there keeps its bytes,
// and a note beside it (NAME.trashinfo: where it came from, when it went) lets a file manager put
// it back. A file goes to the trash of its own file system, never copied across: the home trash
// ($XDG_DATA_HOME/Trash) when it shares the home trash's device, else $topdir/.Trash/$uid (a
// shared, sticky .Trash that is not a link) or $topdir/.Trash-$uid at the top of its mount.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <string_view>

#include "afx/CException.h"
#include "afx/CString.h"

class CTrash {
public:
    CTrash() = default;
    CTrash(const CTrash&) = delete;
    CTrash& operator=(const CTrash&) = delete;
    virtual ~CTrash() = default;

    // Moves the file (a link itself, not what it points to) into the trash: TRUE once it is there.
    // FALSE, with the cause in *pError, when no trash takes it; the file is then where it was.
    virtual BOOL MoveToTrash(const CString& strPath, CFileException* pError = nullptr);

    // The home trash: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash.
    static std::string GetHomeTrash();
    // A path as the note's Path line holds it: each byte but letters, digits, "-._~" and "/" as %XX.
    static std::string PercentEncode(std::string_view path);
    // The note of a file from `path` (percent-encoded here) deleted at `when`, in local time.
    static std::string TrashInfo(std::string_view path, std::time_t when);

protected:
    // The device that holds an existing folder; FALSE when it cannot be looked at.
    virtual BOOL GetDevice(const std::string& folder, dev_t& device) const;

private:
    // Moves the file `name` of the open folder into the trash folder, with its note's path.
    BOOL MoveInto(const std::string& trash, int hFolder, const std::string& name, const std::string& notePath,
                  int& err) const;
    // The top folder of the mount that holds the folder: the last folder up that is on its device.
    std::string GetTopFolder(const std::string& folder, dev_t device) const;
};
