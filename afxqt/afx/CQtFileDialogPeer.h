// The save file dialog on the desktop: Qt's file dialog in save mode, in the folder the box starts
// in, with the name it proposes and its filters ("Tallivex Files (*.tx)"). What the user chooses
// goes back to the box (CFileDialog::ChoosePath), which keeps its rules: the extension added, a
// file there replaced only once the user says so (Qt does not ask), and No leaves the dialog open.
#pragma once

#include <QFileDialog>
#include <QStringList>

#include "afx/CQtPeer.h"
#include "afx/CString.h"

class CFileDialog;

class CQtFileDialogPeer : public CQtPeer {
public:
    CQtFileDialogPeer(CQtWindowSystem& system, CFileDialog& wnd);

    bool IsTopLevel() const override { return true; }
    bool TakesItsOwnInput() const override { return true; }
    // The box's own fields and buttons are Qt's dialog's.
    bool ShowsChild(const CWnd&) const override { return true; }
    // A filter as Qt writes it: "Tallivex Files (*.tx)"; "*.*" is every file.
    static QString NameFilter(const CString& strDescription, const CString& strPatterns);

protected:
    QWidget* CreateWidget(QWidget* pParent) override;
    void Update() override;

private:
    CFileDialog& m_dialog;
    QStringList m_filters;
    bool m_bShown = false;
};
