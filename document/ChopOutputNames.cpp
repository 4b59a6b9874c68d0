// document/ChopOutputNames.cpp — names of chopped pieces.
#include "ChopOutputNames.h"

namespace ChopNames {
namespace {
constexpr int kMaxNameBytes = 255 - 4;  // a file-name component, less ".wav"

QString NumberedName(const QString& base, int index, int markerCount)
{
    const int width = markerCount > 99 ? 3 : 2;
    return base + QStringLiteral("%1").arg(index + 1, width, 10, QLatin1Char('0'));
}

// Cuts the text so that its UTF-8 form fits, never inside a character.
QString FitBytes(QString text, int maxBytes)
{
    while (text.toUtf8().size() > maxBytes) {
        text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    }
    return text;
}

}  // namespace

QString LetterSuffix(int index)
{
    QString letters;
    for (long long k = index < 0 ? 0 : index; k >= 0; k = k / 26 - 1)
        letters.prepend(QChar(u'a' + char16_t(k % 26)));
    return letters;
}

QString SafeComponent(const QString& label)
{
    QString out = label.trimmed();
    for (QChar& c : out)
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
    for (qsizetype i = 0; i < out.size() && out[i] == u'.'; ++i) out[i] = u'_';
    out = FitBytes(out, kMaxNameBytes).trimmed();
    return out;
}

QString PieceFileName(int suffix, const QString& base, int index, int markerCount,
                      const QString& label)
{
    QString name;
    switch (suffix) {
        case kLettered:
            name = base + LetterSuffix(index);
            break;
        case kLabelled:
            name = SafeComponent(label);
            break;
        case kPlainNumber:
            name = base + QString::number(index + 1);
            break;
        default:
            break;
    }
    if (suffix != kLabelled) name = SafeComponent(name);
    if (name.isEmpty()) name = SafeComponent(NumberedName(base, index, markerCount));
    if (name.isEmpty()) name = NumberedName(QString(), index, markerCount);
    return name + QStringLiteral(".wav");
}

}  // namespace ChopNames
