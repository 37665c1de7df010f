#include "afx/CQtPeer.h"

#include <QStringList>

#include "afx/CDisplayText.h"
#include "afx/CQtWindowSystem.h"
#include "afx/CWnd.h"

// The QPointer is null once Qt has deleted the widget with its parent, so nothing is deleted
// twice.
CQtPeer::~CQtPeer() { delete m_pWidget.data(); }

void CQtPeer::Sync() {
    CQtPeer* parent = m_system.GetParentPeer(m_wnd);
    if (parent && parent->ShowsChild(m_wnd)) return;
    if (!m_pWidget) {
        QWidget* container = IsTopLevel() ? m_system.GetTopLevelParent(m_wnd) : (parent ? parent->GetContainer() : nullptr);
        QWidget* widget = CreateWidget(container);
        if (!widget) return;
        m_pWidget = widget;
        if (!TakesItsOwnInput()) m_system.Watch(*widget, m_wnd);
    }
    if (!IsTopLevel() && parent) {
        const QRect place = parent->PlaceChild(m_wnd);
        QWidget* widget = m_pWidget;
        if (widget && place.isValid() && widget->geometry() != place) widget->setGeometry(place);
    }
    if (!m_pWidget) return;
    Update();
    // The widget may be gone by now (Qt deletes it with its parent's); the next Sync makes it again.
    QWidget* widget = m_pWidget;
    if (!widget) return;
    const bool visible = m_wnd.IsWindowVisible();
    if (widget->isVisible() != visible) widget->setVisible(visible);
}

QRect CQtPeer::PlaceChild(const CWnd&) const {
    const QWidget* container = GetContainer();
    return container ? container->rect() : QRect();
}

QString CQtPeer::ShownText(std::u16string_view text) { return QString::fromStdU16String(CDisplayText::CleanUtf16(text)); }

QString CQtPeer::ShownLines(std::u16string_view text) {
    QStringList lines;
    // "a\r\nb" gives "a" and "b"; a text ending in a line break gives an empty last line.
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
