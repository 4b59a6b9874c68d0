// shell/DesktopEntry.h — the program's desktop entry: a "Wavor32.desktop" file in the user's
// applications folder (~/.local/share/applications) that declares the MIME types of the
// document templates, so that file managers offer the program for those files. It is written
// only when the user asks (the "--install-desktop-entry" switch), and then only when its
// content changed, through a new file renamed over the old one; it never makes the program
// anyone's default handler.
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class DocTemplate;

inline constexpr const char* kDesktopEntryFileName = "Wavor32.desktop";

// The MIME types of the templates' extensions, in template order, each once.
QStringList TemplateMimeTypes(const std::vector<DocTemplate*>& templates);
// The entry's text for the program file and the MIME types.
QString DesktopEntryText(const QString& programPath, const QStringList& mimeTypes);
// The program path quoted as an Exec field argument (and escaped as a desktop-entry string).
QString QuoteExecArgument(const QString& path);
// Writes the entry into folder (empty = the user's applications folder); true when the file
// holds the entry afterwards.
bool WriteDesktopEntry(const QString& folder, const QString& programPath,
                       const QStringList& mimeTypes);
