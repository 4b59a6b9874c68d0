// document/ClipboardWave.cpp — the clipboard wave's slot, its announcement on the desktop
// clipboard and its preparation for a paste.
#include "ClipboardWave.h"

#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/ServiceSlot.h"
#include "platform/messages/MessageBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QString g_ownClipboardFile;
ServiceSlot<QString> g_clipboardSlot;

// "<process id>\n<clipboard wave path>": names the instance and the file it announced.
QByteArray AnnouncementPayload()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           ClipboardWaveFile().toUtf8();
}

}  // namespace

QString* SetClipboardWaveSlot(QString* slot)
{
    return g_clipboardSlot.Install(slot);
}

QString& ClipboardWaveFile()
{
    return g_clipboardSlot.Or(g_ownClipboardFile);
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

namespace {

// Data bytes and channels of a wave; false when it cannot be read.
bool WaveInfo(const QString& path, uint32_t& bytes, int& channels)
{
    int rate = 0;
    return wavefile::GetFileInfo(path, bytes, channels, rate, true) == 0;
}

// ConvertChannelCount's mode from `from` to `to` channels; 0 when there is none.
int ConversionMode(int from, int to)
{
    if (from == 1 && to == 2) return 1;  // the sample in both channels
    if (from == 2 && to == 1) return g_bLeftOnly ? 4 : g_bRightOnly ? 5 : 2;
    return 0;
}

}  // namespace

PreparedClipboardWave::~PreparedClipboardWave()
{
    if (!converted) return;
    QFile::remove(name);
    QFile::remove(CWaveUtils::PeakFileNameOf(name));
}

bool PrepareClipboardWave(int targetChannels, PreparedClipboardWave& out)
{
    const QString clipboard = ClipboardWaveFile();
    uint32_t bytes = 0;
    int channels = 0;
    if (!WaveInfo(clipboard, bytes, channels)) return false;
    if (channels == targetChannels) {
        out.name = clipboard;
        out.length = bytes;
        return true;
    }
    const int mode = ConversionMode(channels, targetChannels);
    if (mode == 0) return false;
    const QString name = MakeTempWaveName({TempFileKind::Copy, {}});
    if (name.isEmpty()) return false;
    out.name = name;
    out.converted = true;  // from here the copy goes with `out`
    WAVEFORMATEX format{};
    return CWaveUtils().ConvertChannelCount(clipboard, name, 0, 0, format, mode, 0) != 0 &&
           WaveInfo(name, out.length, channels) && channels == targetChannels;
}
