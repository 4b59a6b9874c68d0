// tests/dialogs/record/TakeRecorderMain.cpp — a recording that the test kills: the record window
// on the message-driven device over the test's ALSA file source ("testin", read through
// ALSA_CONFIG_PATH) records a take into the temp folder given as its argument. Once the take's
// header on the disk counts audio it prints the take's path and "ready", then takes no more
// turns of the event loop (the take open, recording) until it is killed.
#include "devices/AlsaEventLoopDevice.h"
#include "dialogs/record/RecordDlg.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QtEndian>

#include <cstdio>

namespace {

// The data size the take's header holds now, as any tool opening it reads it.
uint32_t StoredDataBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = file.read(44);
    return head.size() == 44 ? qFromLittleEndian<quint32>(head.constData() + 40) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) return 2;
    settings::kTempPath.Write(QFile::decodeName(argv[1]));
    CMMEAudio device;
    device.SetDeviceNames({"testout"}, {"testin"});
    device.SetOutputDevice(0);
    device.SetInputDevice(0);
    CWaveIO& transport = CWaveIO::Transport();
    transport.Links().SetSoundDevice(&device);
    transport.Links().SetDriverOptions(false, 7);
    auto* window = new CRecordDlg;
    window->RecordButton()->click();
    const QString take = window->Take().Name();
    if (take.isEmpty() || transport.GetState() != CWaveIO::State::Recording) return 1;
    while (StoredDataBytes(take) == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("%s\nready\n", QFile::encodeName(take).constData());
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) {
    }
    return 0;
}
