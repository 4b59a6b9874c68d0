// document/Undo.cpp — CUndo: recording steps (a copy of the old bytes in a temp wave), undoing
// them through the engine's range edits, the menu texts.
#include "Undo.h"

#include "WaveDisp.h"
#include "WavorDoc.h"
#include "WavorView.h"

#include "engine/TempNames.h"
#include "engine/WaveChunkMoves.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

// clang-format off
const char* const kNoUndoText        = "No Undo's Available";
const char* const kUnknownActionText = "Unknown Action ";
struct ActionText { int code; const char* text; };
constexpr ActionText kActionTexts[] = {
    {CUndo::kMute,        "Mute "},
    {CUndo::kLinearFade,  "Linearer Fade "},
    {CUndo::kLogFadeIn,   "Log Fade In "},
    {CUndo::kLogFadeOut,  "Log Fade Out "},
    {CUndo::kPasteOver,   "Paste Over "},
    {CUndo::kPasteInsert, "Paste Insert "},
    {CUndo::kCut,         "Cut "},
    {CUndo::kGainChange,  "Gain Change "},
    {CUndo::kMix,         "Undo Mix "},
    {CUndo::kCrossFade,   "CrossFade "},
};
// clang-format on

int ClampDepth(int depth)
{
    // The lower limit of 1 also protects Push, whose trimming then cannot drop the step it has
    // just added.
    return std::clamp(depth, 1, CUndo::kMaxDepth);
}

// Compares in table order, so the same markers in another order count as different.
bool SameMarkers(const std::vector<WAVEMARKER>& a, const std::vector<WAVEMARKER>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const WAVEMARKER& x, const WAVEMARKER& y) {
               return x.position == y.position && std::strcmp(x.label, y.label) == 0;
           });
}

}  // namespace

CUndo::CUndo(int depth) : m_depth(ClampDepth(depth)) {}

CUndo::~CUndo()
{
    Clear();
}

void CUndo::SetDepth(int depth)
{
    m_depth = ClampDepth(depth);
    // New steps enter at the front, so the back is the oldest. Its temp files go first, because
    // their names are lost with the step.
    while (int(m_steps.size()) > m_depth) {
        FreeStep(m_steps.back());
        m_steps.pop_back();
    }
}

// Has to be called before the edit, while the file still holds the bytes to be saved. On failure
// no step is added.
bool CUndo::Push(int code, uint32_t start, uint32_t end)
{
    CWavorView* view = m_owner ? m_owner->GetView() : nullptr;
    if (!view || end < start) return false;
    UNDOSTEP step;
    step.code = code;
    step.source = view->IsSourcePaneActive() ? 1 : 0;
    step.start = start;
    step.end = end;
    step.file = step.source ? m_owner->PathName() : m_owner->GetDestFileName();
    if (step.file.isEmpty()) return false;
    QString infoFile = step.file;
    // An insert overwrites nothing and is undone by deleting the range, so it needs no copy; the
    // format is then read from the edited file itself.
    if (code != kPasteInsert) {
        step.copy = MakeTempWaveName({TempFileKind::Copy, {}});
        if (step.copy.isEmpty()) return false;
        // An empty range saves an empty wave: CopyRangeToFile reads an end of 0 as "to the end".
        const bool copied =
            start == end
                ? CWaveUtils().CopyRangeToFile(step.file, step.copy, 0, 1, 0, 0) != 0
                : CWaveUtils().CopyRangeToFile(step.file, step.copy, start, end, 0, 0) != 0;
        if (!copied) {
            QFile::remove(step.copy);
            return false;
        }
        infoFile = step.copy;
    }
    uint32_t bytes = 0;
    int channels = 1, rate = 44100, blockAlign = 0;
    if (wavefile::GetFileInfo(infoFile, bytes, channels, rate, &blockAlign, nullptr, true, nullptr,
                              nullptr) == 0) {
        step.channels = channels;
        step.rate = rate;
        // Without a block size 16-bit samples are assumed, so stereo gives 4 bytes per frame.
        step.blockAlign = blockAlign > 0 ? blockAlign : channels * 2;
    }
    step.markersBefore = view->ActivePane().Markers().GetMarkerTable();
    // Only a cut keeps the chunks behind the audio data, and only when they hold cue points;
    // RestoreBytes hands them back on reinsertion.
    if (code == kCut)
        step.chunksKept = ReadChunksAfterData(step.file, step.chunksAfterData) &&
                          HoldsCuePoints(step.chunksAfterData);
    if (!step.chunksKept) step.chunksAfterData.clear();
    m_steps.push_front(std::move(step));
    SetDepth(m_depth);
    return true;
}

// To be called after the edit and before the next Push, since it writes to the newest step.
// Without it RestoreMarkers cannot tell whether the markers changed later and falls back to
// shifting them.
void CUndo::NoteEditDone()
{
    if (m_steps.empty()) return;
    if (CWaveDisp* pane = PaneOf(m_steps.front())) {
        m_steps.front().markersAfter = pane->Markers().GetMarkerTable();
        m_steps.front().markersNoted = true;
    }
}

// The step stays in the list; dropping it is left to RemoveStep. The range is written out even
// when restoring fails, and the markers are touched only once the bytes are back.
int CUndo::Undo(int index, uint32_t* start, uint32_t* end)
{
    if (index < 0 || index >= GetCount()) return -1;
    const UNDOSTEP& step = m_steps[size_t(index)];
    if (start) *start = step.start;
    if (end) *end = step.end;
    if (!RestoreBytes(step)) return -1;
    RestoreMarkers(step);
    return step.code;
}

bool CUndo::RestoreBytes(const UNDOSTEP& step) const
{
    const CWaveUtils utils;
    switch (step.code) {
        case kCut:
            if (step.start == step.end) return true;
            if (utils.InsertFileAt(step.file, step.start, step.copy,
                                   step.chunksKept ? &step.chunksAfterData : nullptr) != 0)
                return true;
            ShowMessage(LoadStringId(kStringCutRestoreFailed), Msg::Ok,
                        LoadStringId(kStringUndoCaption));
            return false;
        case kPasteInsert:
            return step.start == step.end ||
                   utils.DeleteRange(step.file, step.start, step.end) != 0;
        // The remaining edits keep the length of the audio, so the whole copy is written back over
        // the same range.
        default:
            return step.start == step.end ||
                   utils.CopyRangeToFile(step.copy, step.file, 0, 0, step.start, step.end) != 0;
    }
}

void CUndo::RestoreMarkers(const UNDOSTEP& step) const
{
    CWaveDisp* pane = PaneOf(step);
    if (!pane) return;
    // If the table is still as the edit left it, the old one can be put back whole, including
    // markers the edit removed.
    if (step.markersNoted && SameMarkers(pane->Markers().GetMarkerTable(), step.markersAfter)) {
        pane->Markers().SetMarkerTable(step.markersBefore);
        return;
    }
    // The markers were changed since the edit: move them as the reverse of the edit moves
    // the audio.
    if (step.code == kCut) {
        // A cut from 1000 to 3000 is undone with a shift of 2000 from position 1000. Codes other
        // than the two handled here leave the markers where they are.
        pane->Markers().ShiftMarkersAfter(step.start, step.end - step.start);
    } else if (step.code == kPasteInsert) {
        pane->Markers().RemoveMarkersInCut(step.start, step.end);
        pane->Markers().SaveMarkers();
    }
}

CWaveDisp* CUndo::PaneOf(const UNDOSTEP& step) const
{
    CWavorView* view = m_owner ? m_owner->GetView() : nullptr;
    if (!view) return nullptr;
    return step.source ? &view->SourcePane() : &view->DestPane();
}

// Answers -1 only when there are no steps at all; an index out of range removes nothing and still
// gives 1.
int CUndo::RemoveStep(int index)
{
    if (m_steps.empty()) return -1;
    if (index < 0 || index >= GetCount()) return 1;
    FreeStep(m_steps[size_t(index)]);
    m_steps.erase(m_steps.begin() + index);
    return 1;
}

int CUndo::IsSourceStep(int index) const
{
    const UNDOSTEP* step = Step(index);
    // An index without a step counts as a source step.
    return step ? step->source : 1;
}

const UNDOSTEP* CUndo::Step(int index) const
{
    return index >= 0 && index < GetCount() ? &m_steps[size_t(index)] : nullptr;
}

QString CUndo::GetActionText(int code)
{
    for (const ActionText& a : kActionTexts)
        if (a.code == code) return QString::fromLatin1(a.text);
    return QString::fromLatin1(kUnknownActionText);
}

QString CUndo::Describe(int index, bool withPrefix) const
{
    if (m_steps.empty()) return QString::fromLatin1(kNoUndoText);
    const UNDOSTEP* step = Step(index);
    if (!step) return QString::fromLatin1(kUnknownActionText);
    QString prefix;
    if (withPrefix)
        prefix = step->source ? QStringLiteral("Undo Source: ") : QStringLiteral("Undo Dest: ");
    return prefix + GetActionText(step->code) + QLatin1Char(' ') +
           PositionText(step->start, step->rate, step->blockAlign) + QLatin1Char('-') +
           PositionText(step->end, step->rate, step->blockAlign);
}

QString CUndo::PositionText(uint32_t position, int rate, int blockAlign)
{
    // The lower bounds of 1 prevent a division by zero for a step whose format is unknown. At
    // 44100 Hz and 4 bytes per frame, position 10672200 is 60.5 seconds and reads "01:00.500".
    const double bytesPerSecond = double(std::max(rate, 1)) * std::max(blockAlign, 1);
    const double seconds = double(position) / bytesPerSecond;
    const auto whole = uint64_t(seconds);
    const int millis = int((seconds - double(whole)) * 1000.0);
    const auto two = [](uint64_t v) {
        return QString::number(v).rightJustified(2, QLatin1Char('0'));
    };
    QString text = two(whole / 60 % 60) + QLatin1Char(':') + two(whole % 60) + QLatin1Char('.') +
                   QString::number(millis).rightJustified(3, QLatin1Char('0'));
    // Hours appear only when needed: 3725 seconds read "1:02:05.000".
    if (whole >= 3600) text = QString::number(whole / 3600) + QLatin1Char(':') + text;
    return text;
}

void CUndo::FreeStep(UNDOSTEP& step)
{
    if (!step.copy.isEmpty()) {
        QFile::remove(step.copy);
        // A peak file may have been made beside the copy and would be left behind.
        QFile::remove(CWaveUtils::PeakFileNameOf(step.copy));
    }
    // With the name cleared, a second call for the same step does nothing.
    step.copy.clear();
}

void CUndo::Clear()
{
    for (UNDOSTEP& step : m_steps) FreeStep(step);
    m_steps.clear();
}
