// dialogs/library/TuneLibraryServices.cpp — the installed host and the prompts, with the real
// dialogs as the default answers.
#include "TuneLibraryServices.h"

#include "dialogs/library/PlaylistNameDlg.h"
#include "platform/ServiceSlot.h"
#include "platform/controls/DirDialog.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>

namespace {

// Connects the library to the program through one replaceable host and one replaceable set of
// prompts. Callers reach dialogs through Prompts() and the main window through the host, which may
// be absent. The Host functions below are the real dialogs that DefaultPrompts() puts in each
// slot.
ServiceSlot<ITuneLibraryServices> g_tuneLibraryHost;

QString HostPickFolder(const QString& title, const QString& start)
{
    CDirDialog dialog(start, QStringLiteral("All Files (*.*)|*.*||"), LibraryMainWindow());
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) return {};
    // Trailing slashes are cut, but a lone "/" stays: "/home/music/" becomes "/home/music".
    QString path = dialog.GetPath();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

QStringList HostPickOpenFiles(const QString& title, const QString& start, const QString& filter)
{
    return QFileDialog::getOpenFileNames(LibraryMainWindow(), title, start, QtFileFilter(filter));
}

QString HostPickSaveFile(const QString& title, const QString& proposed, const QString& filter)
{
    return QFileDialog::getSaveFileName(LibraryMainWindow(), title, proposed, QtFileFilter(filter));
}

// Writes to name only on acceptance, so after Cancel the caller still has its proposal.
bool HostAskPlaylistName(QString& name)
{
    CPlaylistNameDlg dialog(LibraryMainWindow());
    dialog.m_strName = name;
    if (dialog.exec() != QDialog::Accepted) return false;
    name = dialog.m_strName;
    return true;
}

int HostRunModal(QDialog& dialog)
{
    return dialog.exec();
}

TuneLibraryPrompts DefaultPrompts()
{
    return {HostPickFolder, HostPickOpenFiles, HostPickSaveFile, HostAskPlaylistName, HostRunModal};
}

TuneLibraryPrompts& CurrentPrompts()
{
    // Built on first use, so the prompts are ready whenever they are first asked for.
    static TuneLibraryPrompts prompts = DefaultPrompts();
    return prompts;
}

}  // namespace

ITuneLibraryServices* SetTuneLibraryServices(ITuneLibraryServices* host)
{
    return g_tuneLibraryHost.Install(host);
}

ITuneLibraryServices* TuneLibraryServices()
{
    return g_tuneLibraryHost.Get();
}

const TuneLibraryPrompts& Prompts()
{
    return CurrentPrompts();
}

TuneLibraryPrompts SetTuneLibraryPrompts(const TuneLibraryPrompts& prompts)
{
    // Copied before the assignment below, so the caller can pass it back later to restore the
    // earlier set.
    TuneLibraryPrompts previous = CurrentPrompts();
    // Starts from the real dialogs and not from the current set: replacements from an earlier call
    // do not carry over, and an empty struct restores all defaults.
    TuneLibraryPrompts next = DefaultPrompts();
    if (prompts.pickFolder) next.pickFolder = prompts.pickFolder;
    if (prompts.pickOpenFiles) next.pickOpenFiles = prompts.pickOpenFiles;
    if (prompts.pickSaveFile) next.pickSaveFile = prompts.pickSaveFile;
    if (prompts.askPlaylistName) next.askPlaylistName = prompts.askPlaylistName;
    if (prompts.runModal) next.runModal = prompts.runModal;
    CurrentPrompts() = next;
    return previous;
}

void LibraryStatusText(int stringId)
{
    if (ITuneLibraryServices* host = g_tuneLibraryHost.Get()) host->SetStatusTextId(stringId);
}

QWidget* LibraryMainWindow()
{
    ITuneLibraryServices* host = g_tuneLibraryHost.Get();
    // Null without a host, in which case the dialogs open without a parent.
    return host ? host->MainWindow() : nullptr;
}

QString QtFileFilter(const QString& mfcFilter)
{
    // Dropping empty parts removes what the closing "||" leaves, so descriptions and patterns
    // alternate.
    const QStringList parts = mfcFilter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    // Takes pairs; a last description without patterns is ignored. "Music files
    // (*.wav;*.mp3)|*.wav;*.mp3|All Files (*.*)|*.*||" becomes "Music files (*.wav *.mp3);;All
    // Files (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const int open = name.indexOf(QLatin1Char('('));
        // The description's own bracketed list is cut off, since the patterns are appended in
        // brackets below and would otherwise appear twice.
        if (open >= 0) name.truncate(open);
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(QStringLiteral("%1 (%2)").arg(name.trimmed(), patterns));
    }
    return filters.join(QStringLiteral(";;"));
}
