// document/ClipboardWave.cpp — the clipboard wave's slot, its announcement on the desktop
// clipboard and its preparation for a paste.
#include "ClipboardWave.h"

#include "engine/WaveIO.h"
#include "platform/messages/MessageBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QString g_ownClipboardFile;
QString* g_clipboardSlot = nullptr;

// "<process id>\n<clipboard wave path>": names the instance and the file it announced.
QByteArray AnnouncementPayload()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           ClipboardWaveFile().toUtf8();
}

}  // namespace

void SetClipboardWaveSlot(QString* slot)
{
    g_clipboardSlot = slot;
}

QString& ClipboardWaveFile()
{
    return g_clipboardSlot ? *g_clipboardSlot : g_ownClipboardFile;
}

void AnnounceClipboardWave()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kClipboardWaveMime), AnnouncementPayload());
    clipboard->setMimeData(data);
}

bool ClipboardHoldsOurWave()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    const QString mime = QString::fromLatin1(kClipboardWaveMime);
    if (!data || !data->hasFormat(mime) || ClipboardWaveFile().isEmpty()) return false;
    return data->data(mime) == AnnouncementPayload() && QFileInfo(ClipboardWaveFile()).isFile();
}

bool PrepareClipboardWave(int targetChannels, PreparedClipboardWave& out)
{
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    if (CWaveIO::GetFileInfo(ClipboardWaveFile(), bytes, channels, rate, nullptr, nullptr, true,
                             nullptr, nullptr) != 0)
        return false;
    if (channels != targetChannels) {
        ShowMessage(QStringLiteral("Pasting between mono and stereo is not available yet: copy "
                                   "from a file with the same number of channels."),
                    Msg::Ok | Msg::IconWarning);
        return false;
    }
    out.name = ClipboardWaveFile();
    out.length = bytes;
    return true;
}
