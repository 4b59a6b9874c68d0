// shell/DesktopEntry.h — the program's desktop entry: a "Wavor32.desktop" file in the user's
// applications folder (<data>/applications, <data> being XDG_DATA_HOME or ~/.local/share) that
// declares the audio MIME types the program opens and names the program's icon, which goes into
// the user's "hicolor" icon theme (<data>/icons/hicolor/<size>/apps/Wavor32.png and
// scalable/apps/Wavor32.svg), so that menus and file managers offer the program for those files.
// It is written only when the user asks (the "--install-desktop-entry" switch), needs no display,
// and each file only when its content changed, through a new file renamed over the old one; it
// never makes the program anyone's default handler.
#pragma once
#include <QString>
#include <QStringList>

inline constexpr const char* kDesktopEntryFileName = "Wavor32.desktop";

// The audio MIME types the desktop gives files of these extensions (each once, in the
// extensions' order). Other types an extension also has (MP2's video/mpeg) are not claimed.
QStringList AudioMimeTypes(const QStringList& extensions);
// The entry's text for the program file and the MIME types.
QString DesktopEntryText(const QString& programPath, const QStringList& mimeTypes);
// The program path quoted as an Exec field argument (and escaped as a desktop-entry string).
QString QuoteExecArgument(const QString& path);
// Writes the entry into folder; true when the file holds the entry afterwards.
bool WriteDesktopEntry(const QString& folder, const QString& programPath,
                       const QStringList& mimeTypes);

struct DesktopInstallResult {
    QStringList files;  // the entry and the icon files, each as it now stands on disk
    QString failed;     // empty on success, else the file that could not be written
};
// Writes the entry (for the program file and the audio types the program opens) and the icon
// files under dataFolder (empty = the user's own data folder).
DesktopInstallResult InstallDesktopEntry(const QString& dataFolder, const QString& programPath);
