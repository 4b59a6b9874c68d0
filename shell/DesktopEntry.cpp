// shell/DesktopEntry.cpp — desktop entry text in the freedesktop.org desktop entry format
// (Exec quoting: the argument in double quotes with '"', '`', '$' and '\'
// backslash-escaped, then the string escaping of the file format doubles each backslash and
// writes a line break or tab as "\n", "\r" or "\t"; a literal '%' is written "%%").
#include "DesktopEntry.h"

#include "ProgramIcon.h"
#include "WavorApp.h"
#include "platform/riff/RegularFile.h"

#include <QDir>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>
#include <vector>

QStringList AudioMimeTypes(const QStringList& extensions)
{
    const QMimeDatabase database;
    QStringList types;
    for (const QString& ext : extensions) {
        for (const QMimeType& type : database.mimeTypesForFileName(QStringLiteral("file.") + ext)) {
            if (type.name().startsWith(QLatin1String("audio/")) && !types.contains(type.name()))
                types.append(type.name());
        }
    }
    return types;
}

namespace {

// The string escaping of a desktop-entry value: a backslash doubled, and the characters that
// would end or change the line written as escapes, so that any text stays one value.
QString EscapeDesktopString(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\\':
                escaped += QLatin1String("\\\\");
                break;
            case u'\n':
                escaped += QLatin1String("\\n");
                break;
            case u'\r':
                escaped += QLatin1String("\\r");
                break;
            case u'\t':
                escaped += QLatin1String("\\t");
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

}  // namespace

QString QuoteExecArgument(const QString& path)
{
    QString quoted;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%')) quoted += QLatin1Char('%');
        quoted += c;
    }
    return EscapeDesktopString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}

QString DesktopEntryText(const QString& programPath, const QStringList& mimeTypes)
{
    QString text;
    text += QLatin1String("[Desktop Entry]\n");
    text += QLatin1String("Type=Application\n");
    text += QLatin1String("Name=Wavor\n");
    text += QLatin1String("Comment=Audio restoration and editing\n");
    // %F: a file manager starts the program once for all the files chosen.
    text += QLatin1String("Exec=") + QuoteExecArgument(programPath) + QLatin1String(" %F\n");
    text += QLatin1String("Icon=") + QLatin1String(kProgramIconName) + QLatin1Char('\n');
    text += QLatin1String("Terminal=false\n");
    text += QLatin1String("Categories=AudioVideo;Audio;AudioVideoEditing;\n");
    if (!mimeTypes.isEmpty())
        text +=
            QLatin1String("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QLatin1String(";\n");
    return text;
}

namespace {

// Writes content as the file at path (made with its folder when missing), unless the file
// holds it already; true when the file holds it afterwards.
bool WriteFileWhenChanged(const QString& path, const QByteArray& content)
{
    if (!QDir().mkpath(QFileInfo(path).path())) return false;
    QFile existing;
    if (riff::OpenRegularFile(existing, path, content.size()) &&
        existing.read(content.size() + 1) == content)
        return true;
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(content);
    return file.commit();
}

QByteArray PngOf(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace

bool WriteDesktopEntry(const QString& folder, const QString& programPath,
                       const QStringList& mimeTypes)
{
    return WriteFileWhenChanged(folder + QLatin1Char('/') + QLatin1String(kDesktopEntryFileName),
                                DesktopEntryText(programPath, mimeTypes).toUtf8());
}

DesktopInstallResult InstallDesktopEntry(const QString& dataFolder, const QString& programPath)
{
    const QString data = dataFolder.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : dataFolder;
    DesktopInstallResult result;
    if (data.isEmpty()) {
        result.failed = QStringLiteral("(the user's data folder is unknown)");
        return result;
    }
    // The icons first: the entry never names an icon that is not there.
    const QString theme = data + QStringLiteral("/icons/hicolor/");
    const QString iconFile = QStringLiteral("/apps/") + QLatin1String(kProgramIconName);
    std::vector<std::pair<QString, QByteArray>> files;
    files.emplace_back(theme + QStringLiteral("scalable") + iconFile + QStringLiteral(".svg"),
                       ProgramIconSvg());
    for (const int size : kProgramIconSizes)
        files.emplace_back(
            theme + QStringLiteral("%1x%1").arg(size) + iconFile + QStringLiteral(".png"),
            PngOf(ProgramIconImage(size)));
    files.emplace_back(
        data + QStringLiteral("/applications/") + QLatin1String(kDesktopEntryFileName),
        DesktopEntryText(programPath, AudioMimeTypes(CWavorApp::AudioFileExtensions())).toUtf8());
    for (const auto& [path, content] : files) {
        if (content.isEmpty() || !WriteFileWhenChanged(path, content)) {
            result.failed = path;
            return result;
        }
        result.files.append(path);
    }
    return result;
}
