// Anything that can take a command: it looks the command up in its message map, then its base's.
#pragma once

#include "afx/AfxMsg.h"
#include "afx/CObject.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    // TRUE when this target (or, for the framework's classes, the next target in the route) handled the command.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

protected:
    // The first entry of this object's maps that takes the message, or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
};
