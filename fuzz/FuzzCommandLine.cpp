// Fuzzed bytes as command-line words (split at NUL bytes, as the system passes them): whatever
// is parsed, each file is an absolute, clean path; a start is never asked for by a word that
// is no option. A path made of the bytes, given as a "file://" URL with every byte escaped
// that a file manager escapes, names exactly that path, and so does the plain name after "--".
#include "FuzzSupport.h"

#include "shell/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace {

void CheckPathsAreFiles(const CommandLine& line)
{
    for (const QString& path : line.paths) {
        FuzzCheck(path.startsWith(u'/'), "a file is an absolute path");
        FuzzCheck(QDir::cleanPath(path) == path, "a file's path is clean");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList words;
    for (const QByteArray& word : bytes.split('\0')) words.append(QFile::decodeName(word));
    const CommandLine line = CommandLine::Parse(words);
    CheckPathsAreFiles(line);
    FuzzCheck(line.action != CommandLine::Action::UsageError || !line.error.isEmpty(),
              "a usage error says what was wrong");

    // The bytes (without NUL and '/') as one name in a folder, by URL and by name.
    QByteArray name = bytes;
    name.replace('\0', "").replace('/', "");
    if (name.isEmpty()) return 0;
    const QString expected = QDir::cleanPath(QStringLiteral("/music/") + QFile::decodeName(name));
    const QString url = QStringLiteral("file:///music/") +
                        QString::fromLatin1(QUrl::toPercentEncoding(QFile::decodeName(name)));
    for (const QStringList& given :
         {QStringList{url}, QStringList{QStringLiteral("--"), url},
          QStringList{QStringLiteral("--"), QStringLiteral("/music/") + QFile::decodeName(name)}}) {
        const CommandLine named = CommandLine::Parse(given);
        FuzzCheck(named.action == CommandLine::Action::Start, "a file URL or name is a start");
        FuzzCheck(named.paths == QStringList{expected}, "the URL or name gives its path");
    }
    return 0;
}
