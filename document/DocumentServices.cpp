// document/DocumentServices.cpp — the installed shell service and its default: settings from the
// profile, Qt's file dialogs (the make-destination one with its extra check box).
#include "DocumentServices.h"

#include "engine/ShellServices.h"
#include "platform/ServiceSlot.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>

namespace {

ServiceSlot<IDocumentServices> g_installedShell;

// A file dialog starting in the proposal's folder, or else the last used folder, with the
// proposal selected. The process's current folder is never read nor changed.
void PrepareDialog(QFileDialog& dialog, const QString& path, const QString& defaultExt,
                   const QString& filter)
{
    const QFileInfo proposal(path);
    dialog.setDirectory(path.startsWith(u'/') && proposal.dir().exists() ? proposal.absolutePath()
                                                                         : LastUsedFolder());
    if (!path.isEmpty()) dialog.selectFile(FileDialogProposal(proposal.fileName()));
    dialog.setDefaultSuffix(defaultExt);
    dialog.setNameFilter(filter);
}

// A typed name holding a '"' is refused and the dialog shown again (see FileDialogProposal).
bool RunDialog(QFileDialog& dialog, QString& path)
{
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
        const auto* typed = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!typed || !RefuseQuotedFileName(typed->text())) break;
    }
    path = QDir::cleanPath(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
    return true;
}

}  // namespace

bool DefaultDocumentServices::IsSingleFileMode()
{
    return settings::kSingleFileMode.Read();
}

bool DefaultDocumentServices::IsAskSaveCutList()
{
    return settings::kAskSaveCutList.Read() != 0;
}

bool DefaultDocumentServices::ChooseOpenFile(QString& path, const QString& defaultExt,
                                             const QString& filter)
{
    QFileDialog dialog;
    PrepareDialog(dialog, path, defaultExt, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunDialog(dialog, path);
}

bool DefaultDocumentServices::ChooseSaveFile(QString& path, const QString& defaultExt,
                                             const QString& filter)
{
    QFileDialog dialog;
    PrepareDialog(dialog, path, defaultExt, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    return RunDialog(dialog, path);
}

bool DefaultDocumentServices::ChooseMakeDestFile(QString& path, bool& deleteOriginal)
{
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);  // the check box needs our own layout
    PrepareDialog(dialog, path, QStringLiteral("wav"), WaveFileDialogFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* deleteBox = new QCheckBox(QStringLiteral("Delete Original Source File"), &dialog);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(deleteBox, grid->rowCount(), 0, 1, grid->columnCount());
    if (!RunDialog(dialog, path)) return false;
    deleteOriginal = deleteBox->isChecked();
    return true;
}

IDocumentServices* SetDocumentServices(IDocumentServices* shell)
{
    return g_installedShell.Install(shell);
}

IDocumentServices& DocumentServices()
{
    static DefaultDocumentServices fallback;
    return g_installedShell.Or(fallback);
}

QString LastUsedFolder()
{
    const QString last = settings::kLastPath.Read();
    const QFileInfo info(last);
    if (last.startsWith(u'/')) {  // never one of Qt's ":" resource names
        if (info.isDir()) return QDir::cleanPath(info.absoluteFilePath());
        if (info.dir().exists()) return QDir::cleanPath(info.absolutePath());
    }
    return QDir::homePath();
}

QString WaveFileDialogFilter()
{
    return QStringLiteral("Wave File (*.wav);;All files (*)");
}

QString FileDialogProposal(const QString& fileName)
{
    QString shown = fileName;
    return shown.replace(QLatin1Char('"'), QLatin1Char('\''));
}

bool RefuseQuotedFileName(const QString& typed)
{
    if (!typed.contains(QLatin1Char('"'))) return false;
    ShowMessage(LoadStringId(kStringQuoteInFileName).arg(typed), Msg::Ok | Msg::IconWarning);
    return true;
}
