#include "afx/CQtPeer.h"

#include <QStringList>

#include "afx/CDisplayText.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWnd.h"

CQtPeer::~CQtPeer() { delete m_pWidget.data(); }

void CQtPeer::Sync() {
    CQtPeer* parent = m_system.GetParentPeer(m_wnd);
    if (parent && parent->ShowsChild(m_wnd)) return;
    if (!m_pWidget) {
        QWidget* container = IsTopLevel() ? m_system.GetTopLevelParent(m_wnd) : (parent ? parent->GetContainer() : nullptr);
        m_pWidget = CreateWidget(container);
        if (!m_pWidget) return;
        if (!TakesItsOwnInput()) m_system.Watch(*m_pWidget, m_wnd);
    }
    if (!IsTopLevel() && parent) {
        const QRect place = parent->PlaceChild(m_wnd);
        if (place.isValid() && m_pWidget->geometry() != place) m_pWidget->setGeometry(place);
    }
    Update();
    const bool visible = m_wnd.IsWindowVisible();
    if (m_pWidget->isVisible() != visible) m_pWidget->setVisible(visible);
}

QRect CQtPeer::PlaceChild(const CWnd&) const { return GetContainer() ? GetContainer()->rect() : QRect(); }

QString CQtPeer::ShownText(std::u16string_view text) { return QString::fromStdU16String(CDisplayText::CleanUtf16(text)); }

QString CQtPeer::ShownLines(std::u16string_view text) {
    QStringList lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(u'\n', start);
        std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines << ShownText(line);
        if (end == std::u16string_view::npos) break;
        start = end + 1;
    }
    return lines.join(QLatin1Char('\n'));
}
