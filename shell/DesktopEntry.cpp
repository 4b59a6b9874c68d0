// shell/DesktopEntry.cpp — desktop entry text in the freedesktop.org desktop entry format
// (Exec quoting: the argument in double quotes with '"', '`', '$' and '\'
// backslash-escaped, then the string escaping of the file format doubles each backslash and
// writes a line break or tab as "\n", "\r" or "\t"; a literal '%' is written "%%").
#include "DesktopEntry.h"

#include "platform/riff/RegularFile.h"
#include "platform/ui/DocTemplate.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

QStringList TemplateMimeTypes(const std::vector<DocTemplate*>& templates)
{
    const QMimeDatabase database;
    QStringList types;
    for (const DocTemplate* docTemplate : templates) {
        for (const QString& ext : docTemplate->Extensions()) {
            const QMimeType type = database.mimeTypeForFile(QStringLiteral("file.") + ext,
                                                            QMimeDatabase::MatchExtension);
            if (type.isValid() && !type.isDefault() && !types.contains(type.name()))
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
    text += QLatin1String("Exec=") + QuoteExecArgument(programPath) + QLatin1String(" %f\n");
    text += QLatin1String("Terminal=false\n");
    text += QLatin1String("Categories=AudioVideo;Audio;AudioVideoEditing;\n");
    if (!mimeTypes.isEmpty())
        text +=
            QLatin1String("MimeType=") + mimeTypes.join(QLatin1Char(';')) + QLatin1String(";\n");
    return text;
}

bool WriteDesktopEntry(const QString& folder, const QString& programPath,
                       const QStringList& mimeTypes)
{
    const QString dir = folder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                            : folder;
    if (dir.isEmpty() || !QDir().mkpath(dir)) return false;
    const QString path = dir + QLatin1Char('/') + QLatin1String(kDesktopEntryFileName);
    const QByteArray content = DesktopEntryText(programPath, mimeTypes).toUtf8();
    QFile existing;
    if (riff::OpenRegularFile(existing, path, content.size()) &&
        existing.read(content.size()) == content)
        return true;
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(content);
    return file.commit();
}
