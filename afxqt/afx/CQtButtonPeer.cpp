/*
 * Shows a button window as a Qt push button or group box. CreateWidget picks the kind once, and
 * Update copies the caption to whichever was made; a click goes back to the window through the
 * window system's PostAction.
 */
#include "afx/CQtButtonPeer.h"

#include <QGroupBox>
#include <QPushButton>

#include "afx/CButton.h"
#include "afx/CQtWindowSystem.h"

CQtButtonPeer::CQtButtonPeer(CQtWindowSystem& system, CButton& wnd) : CQtPeer(system, wnd), m_button(wnd) {}

QWidget* CQtButtonPeer::CreateWidget(QWidget* pParent) {
    if (m_button.IsGroupBox()) {
        auto* box = new QGroupBox(pParent);
        // The box frames sibling widgets, so it lets the mouse through and goes below them;
        // otherwise it could take their clicks.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->lower();
        return box;
    }
    auto* button = new QPushButton(pParent);
    button->setAutoDefault(false);
    button->setDefault(m_button.IsDefault());
    button->setFocusPolicy(Qt::StrongFocus);
    CButton& target = m_button;
    // With the button as context, Qt drops the connection when the widget is destroyed.
    QObject::connect(button, &QPushButton::clicked, button, [this, &target] {
        m_system.PostAction(target, [&target] {
            target.SetFocus();
            target.Click();
        });
    });
    return button;
}

void CQtButtonPeer::Update() {
    // "&" is a mnemonic's mark to Qt; the caption shows as it stands.
    QString text = QString::fromStdU16String(m_button.GetWindowText().Str());
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (auto* box = qobject_cast<QGroupBox*>(m_pWidget.data())) {
        if (box->title() != text) box->setTitle(text);
    } else if (auto* button = qobject_cast<QPushButton*>(m_pWidget.data())) {
        if (button->text() != text) button->setText(text);
        button->setObjectName(QStringLiteral("Button%1").arg(m_button.GetDlgCtrlID()));
    }
}
