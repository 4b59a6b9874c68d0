// document/PencilEditor.cpp — the pane's pencil: a stroke is kept as one height per plot
// column (straight lines between the mouse points), and applying it writes a copy of the visible
// range in which every drawn column's frame, and the frames skipped since the previous drawn
// one, take the sample value at the column's height; every other sample keeps its bytes.
#include "PencilEditor.h"

#include "WaveDisp.h"

#include "engine/SampleBytes.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

// The data bytes of a wave file, read through `file` (which keeps the format), or written back
// over the data.
bool ReadDataBytes(const QString& path, CWaveBuffer& file, std::vector<uint8_t>& bytes)
{
    if (file.OpenForRead(path, true) != 0) return false;
    bytes.assign(file.GetDataLength(), 0);
    const bool read =
        bytes.empty() || file.ReadRaw(bytes.data(), int(bytes.size())) == int(bytes.size());
    file.Close();
    return read;
}

bool WriteDataBytes(const QString& path, CWaveBuffer& file, const std::vector<uint8_t>& bytes)
{
    WAVEFORMATEX format = file.GetWaveFormat();
    const bool written =
        file.OpenForWrite(path, format, kWriteOverwrite | kWriteUnbuffered) == 0 &&
        file.Seek(0, 0) >= 0 &&
        (bytes.empty() || file.WriteRaw(bytes.data(), int(bytes.size())) == int(bytes.size())) &&
        file.CloseChunks(0) == 0;
    file.Close();
    return written;
}

}  // namespace

void CPencilEditor::OverlayChanged() const
{
    // The overlay changed, not the picture.
    if (IWaveDispHost* host = m_pane.GetHost()) host->PlayCursorMoved();
}

void CPencilEditor::BeginPencil(int x, int y)
{
    const PaneRect rect = m_pane.GetDisplayRect();
    m_heights.assign(size_t(std::max(rect.Width(), 0)), kNoPoint);
    m_bActive = true;
    m_bUpper = !(m_pane.Format().GetChannels() == 2 && y >= rect.top + rect.Height() / 2);
    m_points.clear();
    m_points.emplace_back(x, y);
    OverlayChanged();
}

bool CPencilEditor::PencilPointAccepted(int x, int y) const
{
    const PaneRect plot = m_pane.GetPlotRect();
    if (x < plot.left || x >= plot.right) return false;
    if (m_pane.Format().GetChannels() != 2) return true;
    // Each channel has its own band; a stroke never wanders into the other one.
    const PaneRect rect = m_pane.GetDisplayRect();
    const int t = m_pane.Painter().GetTimeAxisHeight();
    const int middle = rect.top + rect.Height() / 2 - t / 2 - 8;
    return m_bUpper ? y >= rect.top && y < middle : y >= middle && y < rect.bottom - t - 6;
}

void CPencilEditor::PencilMove(int x, int y)
{
    if (!m_bActive || !PencilPointAccepted(x, y)) return;
    const auto [lastX, lastY] = m_points.back();
    m_points.emplace_back(x, y);
    if (PencilPointAccepted(lastX, lastY)) SetPencilColumns(lastX, lastY, x, y);
    OverlayChanged();
}

void CPencilEditor::SetPencilColumns(int x1, int y1, int x2, int y2)
{
    if (x1 == x2) return;
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    // The exact line, rounded per column: a shallow line rises where the mouse went.
    for (int x = x1; x <= x2; ++x) {
        const int j = x - m_pane.GetDisplayRect().left;
        if (j < 0 || j >= int(m_heights.size())) continue;
        m_heights[size_t(j)] =
            y1 + int(std::lround(double(y2 - y1) * double(x - x1) / double(x2 - x1)));
    }
}

std::vector<std::pair<int, int>> CPencilEditor::PencilPolyline() const
{
    std::vector<std::pair<int, int>> points;
    if (!m_bActive) return points;
    const int left = m_pane.GetDisplayRect().left;
    for (size_t j = 0; j < m_heights.size(); ++j)
        if (m_heights[j] != kNoPoint) points.emplace_back(left + int(j), m_heights[j]);
    return points;
}

void CPencilEditor::DropPencil()
{
    m_bActive = false;
    m_heights.clear();
    m_points.clear();
    OverlayChanged();
}

bool CPencilEditor::ApplyPencil(const QString& tempName)
{
    std::vector<int> heights;
    heights.swap(m_heights);
    DropPencil();
    const bool anyDrawn =
        std::any_of(heights.begin(), heights.end(), [](int h) { return h != kNoPoint; });
    CWaveBuffer* const buffer = m_pane.GetBuffer();
    const uint32_t visStart = m_pane.GetVisibleStart(), visEnd = m_pane.GetVisibleEnd();
    if (!anyDrawn || !buffer || visEnd <= visStart) return false;
    const bool copied =
        CWaveUtils().CopyBufferRangeToFile(*buffer, tempName, visStart, visEnd, 0, 0) != 0;
    buffer->Close();
    CWaveBuffer file(4096, 4096);
    std::vector<uint8_t> bytes;
    if (!copied || !ReadDataBytes(tempName, file, bytes)) {
        QFile::remove(tempName);
        ShowMessageId(kStringTempFileFailed, Msg::Ok);
        return false;
    }
    const int channels = std::max(file.GetChannels(), 1);
    const int bytesPerSample = std::max(file.GetBytesPerSample(), 1);
    const int channel = (channels == 2 && !m_bUpper) ? 1 : 0;
    const size_t count = bytes.size() / size_t(bytesPerSample);
    const int64_t frames = int64_t(count) / channels;
    std::vector<int32_t> samples(count, 0);
    std::vector<bool> drawn(count, false);
    const uint32_t frameBytes =
        uint32_t(std::max(m_pane.Format().GetBytesPerSample(), 1) * channels);
    const int left = m_pane.GetDisplayRect().left;
    int64_t previous = -1;
    for (size_t j = 0; j < heights.size(); ++j) {
        if (heights[j] == kNoPoint) continue;
        const uint32_t position = m_pane.XToPosition(left + int(j));
        const int64_t frame = std::min<int64_t>((position - visStart) / frameBytes, frames - 1);
        if (frame < 0) break;
        const int32_t value =
            std::clamp(m_pane.YToSample(heights[j], m_bUpper), kSampleMin, kSampleMax);
        // The frames between two drawn columns take the later column's value.
        const int64_t from = previous >= 0 ? std::min(previous + 1, frame) : frame;
        for (int64_t f = from; f <= frame; ++f) {
            samples[size_t(f * channels + channel)] = value;
            drawn[size_t(f * channels + channel)] = true;
        }
        previous = frame;
    }
    // Only the drawn samples change: the rest keep their exact bytes.
    EncodeChangedSamples(file, samples.data(), int(count), bytes.data(),
                         [&](int i) { return bool(drawn[size_t(i)]); });
    if (!WriteDataBytes(tempName, file, bytes)) {
        QFile::remove(tempName);
        ShowMessageId(kStringTempFileFailed, Msg::Ok);
        return false;
    }
    m_pane.InvalidateHost();
    return true;
}
