// document/WaveDispPencil.cpp — the pane's pencil: a stroke is kept as one height per plot
// column (straight lines between the mouse points), and applying it writes a copy of the visible
// range in which every drawn column's frame, and the frames skipped since the previous drawn
// one, take the sample value at the column's height; every other sample keeps its bytes.
#include "WaveDisp.h"

#include "engine/SampleBytes.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveUtils.h"
#include "platform/messages/MessageBox.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTempFileFailedId = 380;  // "ERROR: Could not create a temporary file ..."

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

void CWaveDisp::BeginPencil(int x, int y)
{
    m_pencilHeights.assign(size_t(std::max(m_rect.Width(), 0)), kNoPencilPoint);
    m_bPencilActive = true;
    m_bPencilUpper = !(m_nChannels == 2 && y >= m_rect.top + m_rect.Height() / 2);
    m_pencilPoints.clear();
    m_pencilPoints.emplace_back(x, y);
    if (m_pHost) m_pHost->PlayCursorMoved();  // the overlay changed, not the picture
}

bool CWaveDisp::PencilPointAccepted(int x, int y) const
{
    const PaneRect plot = GetPlotRect();
    if (x < plot.left || x >= plot.right) return false;
    if (m_nChannels != 2) return true;
    // Each channel has its own band; a stroke never wanders into the other one.
    const int t = m_nTimeAxisHeight;
    const int middle = m_rect.top + m_rect.Height() / 2 - t / 2 - 8;
    return m_bPencilUpper ? y >= m_rect.top && y < middle
                          : y >= middle && y < m_rect.bottom - t - 6;
}

void CWaveDisp::PencilMove(int x, int y)
{
    if (!m_bPencilActive || !PencilPointAccepted(x, y)) return;
    const auto [lastX, lastY] = m_pencilPoints.back();
    m_pencilPoints.emplace_back(x, y);
    if (PencilPointAccepted(lastX, lastY)) SetPencilColumns(lastX, lastY, x, y);
    if (m_pHost) m_pHost->PlayCursorMoved();
}

void CWaveDisp::SetPencilColumns(int x1, int y1, int x2, int y2)
{
    if (x1 == x2) return;
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    // The exact line, rounded per column: a shallow line rises where the mouse went.
    for (int x = x1; x <= x2; ++x) {
        const int j = x - m_rect.left;
        if (j < 0 || j >= int(m_pencilHeights.size())) continue;
        m_pencilHeights[size_t(j)] =
            y1 + int(std::lround(double(y2 - y1) * double(x - x1) / double(x2 - x1)));
    }
}

std::vector<std::pair<int, int>> CWaveDisp::PencilPolyline() const
{
    std::vector<std::pair<int, int>> points;
    if (!m_bPencilActive) return points;
    for (size_t j = 0; j < m_pencilHeights.size(); ++j)
        if (m_pencilHeights[j] != kNoPencilPoint)
            points.emplace_back(m_rect.left + int(j), m_pencilHeights[j]);
    return points;
}

void CWaveDisp::DropPencil()
{
    m_bPencilActive = false;
    m_pencilHeights.clear();
    m_pencilPoints.clear();
    if (m_pHost) m_pHost->PlayCursorMoved();
}

bool CWaveDisp::ApplyPencil(const QString& tempName)
{
    std::vector<int> heights;
    heights.swap(m_pencilHeights);
    DropPencil();
    const bool anyDrawn = std::any_of(heights.begin(), heights.end(),
                                      [](int h) { return h != kNoPencilPoint; });
    if (!anyDrawn || !m_pBuffer || m_nVisEnd <= m_nVisStart) return false;
    const bool copied =
        CWaveUtils().CopyBufferRangeToFile(*m_pBuffer, tempName, m_nVisStart, m_nVisEnd, 0, 0) != 0;
    m_pBuffer->Close();
    CWaveBuffer file(4096, 4096);
    std::vector<uint8_t> bytes;
    if (!copied || !ReadDataBytes(tempName, file, bytes)) {
        QFile::remove(tempName);
        ShowMessageId(kTempFileFailedId, Msg::Ok);
        return false;
    }
    const int channels = std::max(file.GetChannels(), 1);
    const int bytesPerSample = std::max(file.GetBytesPerSample(), 1);
    const int channel = (channels == 2 && !m_bPencilUpper) ? 1 : 0;
    const size_t count = bytes.size() / size_t(bytesPerSample);
    const int64_t frames = int64_t(count) / channels;
    std::vector<int32_t> samples(count, 0);
    std::vector<bool> drawn(count, false);
    const uint32_t frameBytes = uint32_t(std::max(m_nBytesPerSample, 1) * channels);
    int64_t previous = -1;
    for (size_t j = 0; j < heights.size(); ++j) {
        if (heights[j] == kNoPencilPoint) continue;
        const uint32_t position = XToPosition(m_rect.left + int(j));
        const int64_t frame = std::min<int64_t>((position - m_nVisStart) / frameBytes, frames - 1);
        if (frame < 0) break;
        const int32_t value =
            std::clamp(YToSample(heights[j], m_bPencilUpper), kSampleMin, kSampleMax);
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
        ShowMessageId(kTempFileFailedId, Msg::Ok);
        return false;
    }
    InvalidateHost();
    return true;
}
