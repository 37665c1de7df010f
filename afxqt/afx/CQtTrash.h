// The desktop's trash as Qt reaches it (QFile::moveToTrash), the same freedesktop.org trash as the
// framework's own.
#pragma once

#include "afx/CTrash.h"

class CQtTrash : public CTrash {
public:
    BOOL MoveToTrash(const CString& strPath, CFileException* pError = nullptr) override;
};
