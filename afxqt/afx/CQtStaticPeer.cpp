/*
 * Shows a static control as a QLabel whose kind is settled once, in CreateWidget, from the style
 * and the text at that moment. Update then refreshes the text alone, and leaves icon labels as
 * they are.
 */
#include "afx/CQtStaticPeer.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QStyle>

#include "afx/AfxMsg.h"
#include "afx/CStatic.h"

CQtStaticPeer::CQtStaticPeer(CQtWindowSystem& system, CStatic& wnd) : CQtPeer(system, wnd), m_static(wnd) {}

QWidget* CQtStaticPeer::CreateWidget(QWidget* pParent) {
    auto* label = new QLabel(pParent);
    // Without this QLabel would guess the format, and a text that looks like markup would be
    // rendered as such.
    label->setTextFormat(Qt::PlainText);
    const DWORD style = m_static.GetStyle();
    // The low four bits hold one value, not flags, so it is compared whole.
    const DWORD align = style & 0x0F;
    const CString& text = m_static.GetWindowText();
    // The message box marks its icon with the text the terminal shows for it.
    const bool info = text.Str() == u"(i)", warning = text.Str() == u"(!)";
    if (align == SS_ICON || info || warning) {
        QIcon icon = align == SS_ICON ? QApplication::windowIcon()
                                      : QApplication::style()->standardIcon(info ? QStyle::SP_MessageBoxInformation
                                                                                 : QStyle::SP_MessageBoxWarning);
        // The object name is how Update recognises an icon label later.
        label->setObjectName(QStringLiteral("Icon"));
        label->setPixmap(icon.pixmap(32, 32));
        label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        return label;
    }
    Qt::Alignment alignment = Qt::AlignLeft;
    if (align == SS_RIGHT) alignment = Qt::AlignRight;
    else if (align == SS_CENTER) alignment = Qt::AlignHCenter;
    if (style & WS_BORDER) {
        label->setFrameShape(QFrame::Box);
        label->setWordWrap(true);
        label->setAlignment(alignment | Qt::AlignTop);
        label->setMargin(4);
    } else {
        label->setAlignment(alignment | Qt::AlignVCenter);
    }
    return label;
}

void CQtStaticPeer::Update() {
    auto* label = static_cast<QLabel*>(m_pWidget.data());
    // Setting a text on the label would replace its pixmap.
    if (label->objectName() == QLatin1String("Icon")) return;
    const QString text = ShownLines(m_static.GetWindowText().View());
    if (label->text() != text) label->setText(text);
}
