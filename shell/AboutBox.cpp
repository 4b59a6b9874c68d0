// shell/AboutBox.cpp
#include "AboutBox.h"

#include "engine/ShellServices.h"
#include "engine/WaveUtils.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Builds a small dialog of stacked labels with an Ok button, its texts read once at construction.
// The two static text methods need no dialog: one parses the kernel's memory report, the other
// asks CWaveUtils about the temp folder.
constexpr int kIconSizePx = 48;

}  // namespace

CAboutBox::CAboutBox(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Wavor"));
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(windowIcon().pixmap(kIconSizePx, kIconSizePx));
    layout->addWidget(icon);
    for (const QString& text : {LoadStringId(kStringProductTitle), LoadStringId(kStringCopyright),
                                MemoryText(), DiskFreeText()})
        layout->addWidget(new QLabel(text, this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

QString CAboutBox::MemoryText()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Files under /proc report a size of zero, so the text is read to its end rather than by
        // size.
        const QString text = QString::fromLatin1(meminfo.readAll());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB")).match(text);
        // The figure is in units of 1024 bytes, so dividing by 1024 gives MB: 16252928 becomes
        // 15872, which the locale then groups. An unopened file or a missing line falls through to
        // the unknown text.
        if (match.hasMatch())
            return QStringLiteral("Physical memory: %1 MB")
                .arg(QLocale().toString(match.captured(1).toLongLong() / 1024));
    }
    return QStringLiteral("Physical memory: unknown");
}

QString CAboutBox::DiskFreeText()
{
    quint64 freeBytes = 0;
    QString text;
    CWaveUtils().GetDiskFreeText(freeBytes, TempFolder(), text);
    return QStringLiteral("Free disk space: %1").arg(text.trimmed());
}
