#include "afx/CQtFileDialogPeer.h"

#include <QFile>
#include <QLineEdit>

#include "afx/CFileDialog.h"
#include "afx/CQtDialogPeer.h"
#include "afx/CQtWindowSystem.h"

CQtFileDialogPeer::CQtFileDialogPeer(CQtWindowSystem& system, CFileDialog& wnd) : CQtPeer(system, wnd), m_dialog(wnd) {}

QString CQtFileDialogPeer::NameFilter(const CString& strDescription, const CString& strPatterns) {
    QStringList patterns = QString::fromStdU16String(strPatterns.Str()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns)
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
    return QStringLiteral("%1 (%2)").arg(ShownText(strDescription.View()), patterns.join(QLatin1Char(' ')));
}

QWidget* CQtFileDialogPeer::CreateWidget(QWidget* pParent) {
    auto* dialog = new QFileDialog(pParent, ShownText(m_dialog.GetWindowText().View()));
    dialog->setObjectName(QStringLiteral("FileDialog"));
    dialog->setWindowFlags(CQtDialogPeer::DialogFlags());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAcceptMode(m_dialog.IsOpenFileDialog() ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog->setFileMode(m_dialog.IsOpenFileDialog() ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The box asks before it replaces a file, as it does on the terminal.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    for (const auto& [description, patterns] : m_dialog.GetFilters()) m_filters << NameFilter(description, patterns);
    dialog->setNameFilters(m_filters);
    if (m_dialog.GetFilterIndex() < m_filters.size()) dialog->selectNameFilter(m_filters.at(m_dialog.GetFilterIndex()));
    dialog->setDirectory(QFile::decodeName(QByteArray::fromStdString(m_dialog.GetFolder().ToPathBytes())));
    dialog->selectFile(ShownText(m_dialog.GetProposedName().View()));
    QObject::connect(dialog, &QFileDialog::accepted, dialog, [this, dialog] {
        const QStringList chosen = dialog->selectedFiles();
        if (chosen.isEmpty()) return;
        const CString path = CString::FromPathBytes(QFile::encodeName(chosen.front()).toStdString());
        const int filter = static_cast<int>(m_filters.indexOf(dialog->selectedNameFilter()));
        CFileDialog* box = &m_dialog;
        m_system.PostAction(*box, [box, path, filter] { box->ChoosePath(path, filter); });
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [this] {
        CFileDialog* box = &m_dialog;
        m_system.PostAction(*box, [box] { box->OnCancel(); });
    });
    return dialog;
}

void CQtFileDialogPeer::Update() {
    // Shown once: the name proposed is selected, so that typing replaces it.
    QWidget* dialog = m_pWidget;
    if (m_bShown || !dialog || !dialog->isVisible()) return;
    m_bShown = true;
    if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->selectAll();
}
