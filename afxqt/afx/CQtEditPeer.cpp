#include "afx/CQtEditPeer.h"

#include <QLineEdit>

#include "afx/CEdit.h"
#include "afx/CQtWindowSystem.h"

CQtEditPeer::CQtEditPeer(CQtWindowSystem& system, CEdit& wnd) : CQtPeer(system, wnd), m_edit(wnd) {}

QWidget* CQtEditPeer::CreateWidget(QWidget* pParent) {
    auto* line = new QLineEdit(pParent);
    line->setObjectName(QStringLiteral("Edit%1").arg(m_edit.GetDlgCtrlID()));
    line->setText(QString::fromStdU16String(m_edit.GetWindowText().Str()));
    CEdit& edit = m_edit;
    QObject::connect(line, &QLineEdit::textEdited, line, [this, &edit, line](const QString& text) {
        ++*m_pPending;
        const int caret = line->cursorPosition();
        m_system.PostAction(edit, [&edit, pending = m_pPending, text = text.toStdU16String(), caret] {
            --*pending;
            const CString clean = CEdit::CleanInput(CString(text));
            if (clean.Str() != edit.GetWindowText().Str()) {
                edit.SetSelAll();
                edit.ReplaceSel(clean);
            }
            edit.SetSel(caret, caret);
        });
    });
    // The caret the widget moves itself (the arrows, Home, a click) is the field's too, so that the
    // field's own keys (Ctrl+E, Ctrl+U ...) start from where the user sees it.
    QObject::connect(line, &QLineEdit::cursorPositionChanged, line, [this, &edit, line](int, int caret) {
        if (m_bShowingCaret || line->hasSelectedText()) return;
        ++*m_pPending;
        m_system.PostAction(edit, [&edit, pending = m_pPending, caret] {
            --*pending;
            edit.SetSel(caret, caret);
        });
    });
    return line;
}

void CQtEditPeer::Update() {
    auto* line = static_cast<QLineEdit*>(m_pWidget.data());
    if (*m_pPending > 0) {
        m_nShownCaret = -1;
        return;
    }
    const QString text = QString::fromStdU16String(m_edit.GetWindowText().Str());
    const int caret = m_edit.GetCaret();
    m_bShowingCaret = true;
    if (line->text() != text) line->setText(text);
    if (m_nShownCaret >= 0 && caret != m_nShownCaret && !m_edit.HasSelection()) line->setCursorPosition(caret);
    m_bShowingCaret = false;
    m_nShownCaret = caret;
}
