// dialogs/record/TimerRecord.cpp — the Timer Recording window (see TimerRecord.h).
#include "TimerRecord.h"

#include "engine/SettingKeys.h"
#include "engine/ShellServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiDocument.h"
#include "platform/ui/UiMainFrame.h"
#include "platform/ui/WindowMessage.h"
#include "platform/ui/WindowMessageIds.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// Settings, edits and a background timer are tied together through one event record, m_event.
// Opening the window loads the settings into it and then fills the controls. Set Timer goes the
// other way: controls into the record, record into the settings, then a timer thread started with
// a copy of the clock and two callbacks. Those callbacks post window messages to a target object,
// so the timer can work after this window has closed. Times are seconds after midnight throughout.
constexpr int kSecondsPerHour = 3600, kSecondsPerDay = 86400;

// The timer's settings, in seconds after midnight. The times default to now and an hour later,
// the file to the timed recording folder's default file.
constexpr IntKey kTimerStartTime{kSectionWavor, "TimerStartTime", 0};
constexpr IntKey kTimerStopTime{kSectionWavor, "TimerStopTime", 0};
constexpr StringKey kTimerFile{kSectionWavor, "TimerFile"};
constexpr BoolKey kTimerRepeat{kSectionWavor, "TimerRepeat", false};

// 01:30:00 gives 5400; a valid time gives 0 to 86399, without its milliseconds.
int SecondsOfDay(const QTime& time)
{
    return QTime(0, 0).secsTo(time);
}

QTime TimeOfDay(int64_t seconds)
{
    // C++ % keeps the sign, so a day is added and the remainder taken again: -3600 becomes 82800,
    // shown as 23:00, and 90000 becomes 3600, shown as 01:00.
    return QTime(0, 0).addSecs(int(((seconds % kSecondsPerDay) + kSecondsPerDay) % kSecondsPerDay));
}

QString ClockText(int64_t seconds)
{
    // The C locale keeps the AM/PM text the same whatever the user's language; 82800 reads
    // 11:00:00 PM.
    return QLocale::c().toString(TimeOfDay(seconds), QStringLiteral("hh:mm:ss AP"));
}

}  // namespace

CTimerRecord::CTimerRecord(QWidget* parent) : CFancyDialog(parent)
{
    setWindowTitle(QStringLiteral("Timer Recording"));
    BuildControls();
    InitSkin();
    connect(m_setButton, &QPushButton::clicked, this, [this] { OnSetTimer(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnCancelTimer(); });
    // Close saves nothing and leaves a running timer alone, so edits made since the last Set Timer
    // are dropped.
    connect(m_closeButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(m_browseButton, &QPushButton::clicked, this, [this] { OnBrowse(); });
    // Must follow BuildControls, because it writes into the edits and the status label created
    // there.
    OnInitDialog();
}

void CTimerRecord::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_startEdit = new QTimeEdit(this);
    m_stopEdit = new QTimeEdit(this);
    for (QTimeEdit* edit : {m_startEdit, m_stopEdit})
        edit->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    m_fileEdit = new QLineEdit(this);
    m_browseButton = MakeButton(QStringLiteral("&Browse"));
    m_repeatCheck = new QCheckBox(QStringLiteral("&Re-Occurring event"), this);
    m_status = new QLabel(this);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(new QLabel(QStringLiteral("Start"), this), 0, 0);
    grid->addWidget(m_startEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Stop"), this), 1, 0);
    grid->addWidget(m_stopEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("File"), this), 2, 0);
    grid->addWidget(m_fileEdit, 2, 1);
    grid->addWidget(m_browseButton, 2, 2);
    grid->addWidget(m_repeatCheck, 3, 1);
    layout->addLayout(grid);
    layout->addWidget(m_status);
    layout->addWidget(new QLabel(
        QStringLiteral("NOTE: You must close this dialog box for Timer Recording to function "
                       "properly"),
        this));
    auto* buttons = new QHBoxLayout;
    m_setButton = MakeButton(QStringLiteral("&Set Timer"));
    m_cancelButton = MakeButton(QStringLiteral("&Cancel Timer"));
    m_closeButton = MakeButton(QStringLiteral("C&lose"));
    for (QPushButton* b : {m_setButton, m_cancelButton, m_closeButton}) {
        // A dialog's push buttons are auto-default, so without this Enter in an edit could press
        // one of these three.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
}

QDateTime CTimerRecord::Now() const
{
    // A clock that has been set replaces the system time here, and OnSetTimer hands the same one
    // to the timer thread.
    return m_clock ? m_clock() : QDateTime::currentDateTime();
}

void CTimerRecord::OnInitDialog()
{
    LoadSettings();
    m_startEdit->setTime(TimeOfDay(m_event.m_start));
    m_stopEdit->setTime(TimeOfDay(m_event.m_stop));
    m_fileEdit->setText(m_event.m_strFile);
    m_repeatCheck->setChecked(m_event.m_bRepeat != 0);
    ShowTimerStatus();
}

void CTimerRecord::LoadSettings()
{
    // The clock is read once so that both defaults share one moment. The stop wraps at midnight:
    // at 23:30, 84600 + 3600 leaves 1800, which is 00:30.
    const int now = SecondsOfDay(Now().time());
    m_event.m_start = kTimerStartTime.ReadOr(now);
    m_event.m_stop = kTimerStopTime.ReadOr((now + kSecondsPerHour) % kSecondsPerDay);
    m_event.m_strFile = kTimerFile.ReadOr(CEvent::DefaultFile());
    m_event.m_bRepeat = kTimerRepeat.Read();
}

void CTimerRecord::SaveSettings() const
{
    kTimerStartTime.Write(int(m_event.m_start));
    kTimerStopTime.Write(int(m_event.m_stop));
    kTimerFile.Write(m_event.m_strFile);
    kTimerRepeat.Write(m_event.m_bRepeat != 0);
}

void CTimerRecord::ShowTimerStatus()
{
    // The times shown come from m_event, not from the thread. They agree after reopening because
    // OnSetTimer saves the settings before it starts the timer.
    if (ActiveTimerThread())
        m_status->setText(QStringLiteral("Timer is Active: Start at %1, Stop at %2")
                              .arg(ClockText(m_event.m_start), ClockText(m_event.m_stop)));
    else
        m_status->setText(LoadStringId(kStringTimerDisabled));
}

CTimerRecordThread::Posts CTimerRecord::MakePosts() const
{
    // The callbacks capture the target pointer by value and not this window, which may be closed
    // while the timer runs. The target therefore has to outlive the timer. It stays null when
    // neither a post target nor an application exists.
    QObject* target = m_postTarget;
    if (!target && UiApp::Instance()) target = UiApp::Instance()->MainFrame();
    CTimerRecordThread::Posts posts;
    posts.start = [target](const QString& file) {
        PostWindowMessage(target, Wm::kTimerRecordStart, 1, 0, file);
    };
    posts.stop = [target] { PostWindowMessage(target, Wm::kTimerRecordStop, 1, 0); };
    return posts;
}

void CTimerRecord::OnSetTimer()
{
    const QString file = m_fileEdit->text().trimmed();
    // A blank name ends here, before the event, the settings or a running timer are touched.
    if (file.isEmpty()) {
        ShowMessageId(kStringEnterFileName, Msg::Ok);
        m_fileEdit->setFocus();
        return;
    }
    m_event.m_strFile = AbsoluteCleanPath(file);
    m_fileEdit->setText(m_event.m_strFile);
    m_event.m_bRepeat = m_repeatCheck->isChecked() ? 1 : 0;
    // No order of the two times is required: 23:00 to 01:00 is stored as 82800 and 3600.
    m_event.m_start = SecondsOfDay(m_startEdit->time());
    m_event.m_stop = SecondsOfDay(m_stopEdit->time());
    SaveSettings();
    StartTimerThread(m_event, MakePosts(), m_clock);
    m_status->setText(LoadStringId(kStringTimerActive));
    ShowTimerStatus();
}

// Escape and the window's close box close the window as Close does (a set timer keeps running);
// only the button cancels the timer.
void CTimerRecord::OnCancelTimer()
{
    // This writes m_event as loaded or last set; the controls are not read, so newer edits are not
    // saved by cancelling.
    SaveSettings();
    CancelTimerThread();
    ShowTimerStatus();
}

void CTimerRecord::OnBrowse()
{
    // The current text is the proposal. Only the edit changes here; m_event follows when the timer
    // is set.
    QString path = m_fileEdit->text();
    bool chosen = false;
    if (m_chooseFile) {
        chosen = m_chooseFile(path);
    } else {
        path = QFileDialog::getSaveFileName(this, QString(), path,
                                            QStringLiteral("Wave File (*.wav);;All files (*)"));
        // A cancelled dialog returns an empty path, which must not wipe the name already in the
        // edit.
        chosen = !path.isEmpty();
    }
    if (chosen) m_fileEdit->setText(AbsoluteCleanPath(path));
}
