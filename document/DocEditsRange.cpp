// document/DocEditsRange.cpp — DocEdits' edits that change sample data without the clipboard:
// Mute, Insert Silence and Gain Normalize (with and without its dialog). The steps here (the
// dialogs, the questions, the silence wave) are the ones both forms take; the change of the
// audio is the form's.
#include "DocumentCommandIds.h"
#include "EditDialogServices.h"
#include "DocEdits.h"
#include "EditTarget.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/RunGlobals.h"
#include "engine/ShellServices.h"
#include "engine/ShellStatus.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/WaitCursorGuard.h"

#include <QApplication>
#include <QFile>

#include <cmath>
#include <optional>

namespace {

// What Insert Silence was last given: the length in seconds as text, and the paste mode.
constexpr StringKey kSilenceLength{kSectionWavor, "SilenceLength"};
constexpr IntKey kSilencePaste{kSectionWavor, "SilencePaste", 0};
constexpr double kDefaultSilenceSeconds = 3.0;  // when no length, or no number, is stored

// `seconds` of silence in the pane's format written to the temp wave `name`; its name and data
// length, or an empty name (the user was told).
QString WriteSilenceWave(const QString& name, const CWaveDisp& pane, double seconds,
                         uint32_t& length)
{
    if (name.isEmpty()) return {};
    WAVEFORMATEX format = PaneWaveFormat(pane);
    CWaveBuffer silence(4096, 4096);
    if (silence.OpenForWrite(name, format, 1) != 0) {
        RemoveWaveFiles(name);
        ShowMessageId(kStringCreateTempFailed, Msg::Ok);
        return {};
    }
    if (silence.WriteSilence(seconds) == 0) {
        silence.Close();
        RemoveWaveFiles(name);
        ShowMessageId(kStringSilenceFailed, Msg::Ok);
        return {};
    }
    silence.Close();
    int channels = 0, rate = 0;
    if (wavefile::GetFileInfo(name, length, channels, rate, true) != 0) {
        RemoveWaveFiles(name);
        ShowMessageId(kStringSilenceFailed, Msg::Ok);
        return {};
    }
    return name;
}

}  // namespace

void DocEdits::Mute()
{
    EditTarget target;
    if (!TakeSelection(target) || target.end <= target.start) return;
    MuteRange(target);
}

void DocEdits::InsertSilence()
{
    const auto& dialog = GetEditDialogServices().insertSilence;
    if (!dialog) return TellNotAvailableYet(QStringLiteral("The insert silence window"));
    EditTarget target;
    if (!TakeSelection(target)) return;
    bool ok = false;
    double seconds = kSilenceLength.ReadOr(QString()).toDouble(&ok);
    if (!ok) seconds = kDefaultSilenceSeconds;
    int mode = kSilencePaste.Read();
    if (!dialog(seconds, mode)) return;
    kSilenceLength.Write(QString::number(seconds, 'g'));
    kSilencePaste.Write(mode);

    const CWaveDisp& pane = *target.pane;
    uint32_t length = 0;
    const QString silence = WriteSilenceWave(MakeWorkWaveName(), pane, seconds, length);
    if (silence.isEmpty()) return;
    const uint32_t position = mode == 1 ? pane.GetLength() : mode == 2 ? target.start : 0;
    InsertSilenceWave(target, silence, position, length);
}

void DocEdits::NormalizeGain(bool showDialog, bool batch)
{
    EditTarget target;
    if (!TakeSelection(target) || target.end <= target.start) return;
    double targetDb = 0.0;
    if (!batch) {
        if (showDialog) {
            const auto& dialog = GetEditDialogServices().normalize;
            if (!dialog) return TellNotAvailableYet(QStringLiteral("The normalise window"));
            if (!dialog(targetDb)) return;
        } else if (ShowMessageId(
                       target.source ? kStringAskNormalizeSource : kStringAskNormalizeDestination,
                       Msg::YesNo) != Msg::IdYes) {
            return;
        }
    }
    NormalizeRange(target, targetDb, batch);
}
