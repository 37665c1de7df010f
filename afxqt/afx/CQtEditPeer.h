// A one-line edit field on the desktop: Qt's own line edit (clipboard, undo, input methods), whose
// text goes back to the field as the user edits it.
#pragma once

#include <memory>

#include "afx/CQtPeer.h"

class CEdit;

class CQtEditPeer : public CQtPeer {
public:
    CQtEditPeer(CQtWindowSystem& system, CEdit& wnd);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CEdit& m_edit;
    // Edits made in the widget that the field has not taken yet: until then the widget's text is
    // the newer one. Shared with the work posted, which may outlive the peer.
    std::shared_ptr<int> m_pPending = std::make_shared<int>(0);
    // The field's caret as last shown: the widget moves its own caret, and takes the field's only
    // when the field moved it (Ctrl+A, Ctrl+E and the cuts of the shell's line-editing keys).
    int m_nShownCaret = -1;
    bool m_bShowingCaret = false;  // the widget's caret moved by Update, not by the user
};
