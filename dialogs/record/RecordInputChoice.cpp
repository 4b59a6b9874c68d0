// dialogs/record/RecordInputChoice.cpp — the capture device list and Set Levels (see
// RecordInputChoice.h).
#include "RecordInputChoice.h"

#include "devices/widgets/RecordingControls.h"
#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "platform/ServiceSlot.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/ToolWindow.h"

#include <QComboBox>

namespace {

// Upper limits in milliseconds for waits that block the calling thread, which is the GUI thread.
constexpr int kProgramStartMs = 5000;
constexpr int kProgramEndMs = 1000;

ValueSlot<RecordDeviceServices> g_deviceServices;

}  // namespace

RecordDeviceServices SetRecordDeviceServices(RecordDeviceServices services)
{
    return g_deviceServices.Install(std::move(services));
}

// The list belongs to listParent and this object to owner. m_deviceList is a plain pointer, so the
// list must still exist whenever the methods here use it.
CRecordInputChoice::CRecordInputChoice(QWidget* listParent, QObject* owner) : QObject(owner)
{
    m_deviceList = new QComboBox(listParent);
    connect(m_deviceList, &QComboBox::activated, this, [this](int i) { OnDeviceChange(i); });
}

CRecordInputChoice::~CRecordInputChoice()
{
    EndVolumeProgram(kProgramEndMs);
}

void CRecordInputChoice::FillDeviceList()
{
    const RecordDeviceServices& services = g_deviceServices.Get();
    m_deviceList->clear();
    QStringList devices = services.inputDevices
                              ? services.inputDevices()
                              : QStringList{LoadStringId(kStringDefaultAlsaDevice)};
    m_deviceList->addItems(devices);
    const int selected = services.selectedInput ? services.selectedInput() : 0;
    // A position outside the list, such as 5 among three devices, shows entry 0. Only the display
    // moves: setCurrentIndex does not send activated, so chooseInput is not called.
    m_deviceList->setCurrentIndex(selected >= 0 && selected < devices.size() ? selected : 0);
}

void CRecordInputChoice::OnDeviceChange(int position)
{
    if (position < 0) return;
    const RecordDeviceServices& services = g_deviceServices.Get();
    if (services.chooseInput) services.chooseInput(position);
}

void CRecordInputChoice::EndVolumeProgram(int waitMs)
{
    // The QPointer turns null when the process object is deleted, also by the delete below, so a
    // repeated call does nothing.
    if (!m_volumeProgram) return;
    m_volumeProgram->disconnect(this);
    m_volumeProgram->kill();
    m_volumeProgram->waitForFinished(waitMs);
    delete m_volumeProgram;
}

void CRecordInputChoice::OnSetLevels(QWidget* mixerOwner)
{
    // An earlier mixer program is ended first, even if the built-in window opens this time, so at
    // most one runs for this object.
    EndVolumeProgram(kProgramStartMs);
    const QString setting = settings::kMixerProgram.Read();
    // Splits at spaces, with double quotes keeping a path with spaces together. A blank setting
    // gives an empty list and so leads to the built-in window.
    QStringList arguments = QProcess::splitCommand(setting);
    if (arguments.isEmpty()) {
        const RecordDeviceServices& services = g_deviceServices.Get();
        const QString device =
            services.selectedInputName ? services.selectedInputName() : QString();
        OpenToolWindow(g_pRecordingControl,
                       [mixerOwner, device] { return new RecordingControls(device, mixerOwner); });
        return;
    }
    const QString program = arguments.takeFirst();
    // Only an argument that is exactly "%d" is replaced: with the third entry selected, "-c %d"
    // becomes "-c 2", while "hw:%d" stays as written.
    for (QString& argument : arguments)
        if (argument == QStringLiteral("%d"))
            argument = QString::number(m_deviceList->currentIndex());
    auto* process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    process->start();
    // Waits until the program runs or fails to start. m_volumeProgram is set only after success,
    // so a failed start leaves it null and the process object is deleted here.
    if (!process->waitForStarted(kProgramStartMs)) {
        delete process;
        ShowMessageId(kStringCannotStartProgram, Msg::Ok | Msg::IconInformation, program);
        return;
    }
    m_volumeProgram = process;
}
