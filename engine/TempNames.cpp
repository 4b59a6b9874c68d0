// engine/TempNames.cpp — numbered and temporary file names.
#include "TempNames.h"

#include "PathHelpers.h"
#include "ShellServices.h"
#include "TempFileHolds.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

constexpr int kMaxStemLength = 250;
constexpr int kTempSearchWarning = 9900;  // a longer temp search means the folder is filling up

bool NameTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The decimal number at the end of the stem (the first character never counts) is removed
// from the stem and returned; 0 when there is none, INT_MAX when it does not fit an int.
int TakeTrailingNumber(QString& stem)
{
    qsizetype start = stem.size();
    while (start > 1 && stem.at(start - 1) >= u'0' && stem.at(start - 1) <= u'9') --start;
    if (start == stem.size()) return 0;
    long long number = 0;
    for (qsizetype i = start; i < stem.size(); ++i)
        number = std::min<long long>(number * 10 + stem.at(i).digitValue(), INT_MAX);
    stem.truncate(start);
    return int(number);
}

// The folder prefix (up to and including the last '/') and the extension (from the last dot
// of the file name) of a path; the stem is what lies between.
struct PathParts {
    QString folder;
    QString stem;
    QString extension;
};

PathParts SplitPath(const QString& path)
{
    PathParts parts;
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    parts.folder = path.left(nameStart);
    const QString name = path.mid(nameStart);
    const qsizetype dot = name.lastIndexOf(u'.');
    parts.stem = dot < 0 ? name : name.left(dot);
    parts.extension = dot < 0 ? QString() : name.mid(dot);
    return parts;
}

QString TempWavePath(const QString& folder, int number)
{
    return JoinPath(folder, QStringLiteral("ovtmp%1.wav").arg(number));
}

int g_lastTempNumber = 0;  // the number of the last temp name handed out

}  // namespace

QString MakeUniqueFileName(const QString& path, int lowestNumber)
{
    PathParts parts = SplitPath(path);
    parts.stem.truncate(kMaxStemLength);
    const int ownNumber = TakeTrailingNumber(parts.stem);
    int number = std::max({ownNumber, lowestNumber, 1});
    for (;;) {
        const QString candidate =
            parts.folder + parts.stem + QString::number(number) + parts.extension;
        if (!NameTaken(candidate)) return candidate;
        if (number >= kMaxNameNumber) return QString();
        ++number;
    }
}

bool IsTempWaveName(const QString& path)
{
    static const QRegularExpression kTempWave(QStringLiteral("^ovtmp[0-9]+\\.wav$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QFileInfo file(path);
    const QString name = file.fileName();
    if (path.isEmpty() || !name.startsWith(QLatin1String("ovtmp")) ||
        !kTempWave.match(name).hasMatch())
        return false;
    const QFileInfo folder(file.absolutePath()), temp(TempFolder());
    if (folder.exists() && temp.exists())
        return folder.canonicalFilePath() == temp.canonicalFilePath();
    return QDir::cleanPath(folder.absoluteFilePath()) == QDir::cleanPath(temp.absoluteFilePath());
}

QString MakeTempWaveName(const TempFileUse& use)
{
    const QString folder = TempFolderForFiles();
    // A name another program was handed counts as taken, written or not, until the record that
    // names it is settled: the same name must never stand for two files of different kinds.
    const QStringList held = TempFilesRecordedElsewhere(folder);
    const auto taken = [&](int n) {
        const QString path = TempWavePath(folder, n);
        return NameTaken(path) || held.contains(path);
    };
    const int first = g_lastTempNumber % kMaxNameNumber + 1;
    int found = taken(first) ? 0 : first;
    int searched = 0;
    for (int n = 1; found == 0 && n <= kMaxNameNumber; ++n) {
        searched = n;
        if (!taken(n)) found = n;
    }
    if (searched > kTempSearchWarning) ShowMessageId(kStringNoTempName, Msg::Ok);
    if (found == 0) return QString();
    g_lastTempNumber = found;
    const QString name = TempWavePath(folder, found);
    HoldTempFile(name, use);  // what it is, before anything is written to it (a failure is told)
    return name;
}

QString FreeFileName(const QString& path)
{
    return NameTaken(path) ? MakeUniqueFileName(path, 1) : path;
}

void MoveIntoTempFolder(QString& fileName)
{
    fileName = JoinPath(TempFolderForFiles(), QFileInfo(fileName).fileName());
}

QString MakeSessionTempName(const QString& name)
{
    static const QString kMark = QStringLiteral("_sesTmp");
    return MakeUniqueFileName(name.contains(kMark) ? name : name + kMark, 1);
}
