// document/WaveDisp.cpp — CWaveDisp's positions, conversions, selection, visible range, zoom,
// scrolling and the amplitude mapping of its channels. Binding a wave and its display data are
// in WaveDispData.cpp; the pane's parts live in files of their own.
#include "WaveDisp.h"

#include "DisplayInfo.h"
#include "DisplayReader.h"

#include "engine/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Turns mouse, scroll-bar, slider and menu input into byte ranges of the wave, clamps them to the
// data length and then tells the host to repaint. Selection, view and length are plain members
// that the pane's parts read back, so a change is stored first and announced afterwards. Zooming
// to a selection saves the old view in the zoom history before replacing it, and zooming out takes
// it back from there. Pixel conversions work from the rectangle set by Layout, so it has to run
// before they give useful results.
CWaveDisp::CWaveDisp() = default;
CWaveDisp::~CWaveDisp() = default;

uint32_t CWaveDisp::GetSelStart() const
{
    return m_nSelStart;
}
uint32_t CWaveDisp::GetSelEnd() const
{
    return m_nSelEnd;
}
uint32_t CWaveDisp::GetVisibleStart() const
{
    return m_nVisStart;
}
uint32_t CWaveDisp::GetVisibleEnd() const
{
    return m_nVisEnd;
}
uint32_t CWaveDisp::GetLength() const
{
    return m_nLength;
}

// The host is stored first because SyncSliders at the end reports through it. The waveform colour
// is read back and passed on unchanged; only the other two colours are set here.
void CWaveDisp::Init(IWaveDispHost* host)
{
    m_pHost = host;
    const WaveDispColors colors = m_painter.GetColors();
    m_painter.SetColors(0xFFFF, 0x80FFFF, colors.waveform);
    m_cursor.Reset();
    m_spectrogram.BuildPalette(kDefaultSpectrogramPalette);
    SyncSliders();
}

void CWaveDisp::Layout(int width, int height)
{
    // The inner max keeps right and bottom from falling below left and top: a width of 100 gives
    // 2..98, a width of 3 gives 2..2, never a negative size.
    m_rect = {2, 2, std::max(2, width - 2), std::max(2, height - 2)};
    m_painter.MeasureStrips();
    m_spectrogram.MarkSpectrogramStale();
    m_cursor.ForgetPlayCursor();
    InvalidateHost();
}

// Only marks the spectrogram stale; asking the host for a repaint is left to the caller.
void CWaveDisp::SetSpectrogramMode(bool on)
{
    m_bSpectrogram = on;
    m_spectrogram.MarkSpectrogramStale();
}

uint32_t CWaveDisp::RefreshLength()
{
    // Without a buffer, or when the reopen fails, the old length and both ranges stay as they
    // were.
    if (!m_pBuffer || m_pBuffer->Reopen(true) != 0) return m_nLength;
    const uint32_t old = m_nLength;
    // At least 1, so an empty wave still has a non-empty whole-file range. The new length must be
    // stored before FollowLength runs, which reads it from the member.
    m_nLength = std::max<uint32_t>(m_pBuffer->GetDataLength(), 1);
    m_pBuffer->Close();
    FollowLength(m_nSelStart, m_nSelEnd, old);
    FollowLength(m_nVisStart, m_nVisEnd, old);
    return m_nLength;
}

// A range [start, end) of the pane after the length changed from `old`.
void CWaveDisp::FollowLength(uint32_t& start, uint32_t& end, uint32_t old) const
{
    // With old 1000 and a new length of 1500, [0, 1000) grows to [0, 1500). With a new length of
    // 600, [200, 900) becomes [200, 600) and [700, 900) collapses to [600, 600).
    if (start == 0 && end == old) end = m_nLength;
    end = std::min(end, m_nLength);
    start = std::min(start, end);
}

// Conversions -------------------------------------------------------------------------------

double CWaveDisp::GetSelectionSeconds() const
{
    // The difference is unsigned, so the selection start must not lie past its end.
    return m_format.BytesToSeconds(m_nSelEnd - m_nSelStart);
}

PaneRect CWaveDisp::GetPlotRect() const
{
    PaneRect plot = m_rect;
    plot.left += m_painter.GetLabelWidth();
    return plot;
}

// Linear over the plot area right of the labels, with x outside it pinned to the ends of the view.
// With a view of 1000..3000 and a plot of 50..250, x = 100 is a quarter across and gives 1500. The
// result is not rounded to a sample frame.
uint32_t CWaveDisp::XToPosition(int x) const
{
    const int left = m_rect.left + m_painter.GetLabelWidth();
    const int right = m_rect.right;
    if (x < left) return m_nVisStart;
    if (x > right || right <= left) return m_nVisEnd;
    const double span = double(m_nVisEnd - m_nVisStart);
    return m_nVisStart + uint32_t(double(x - left) / double(right - left) * span);
}

int CWaveDisp::PositionToX(uint32_t pos) const
{
    const int left = m_rect.left + m_painter.GetLabelWidth();
    const int right = m_rect.right;
    if (pos > m_nVisEnd) return right;
    // An empty view is caught here because the division below would be by zero.
    if (pos < m_nVisStart || m_nVisEnd == m_nVisStart) return left;
    return left +
           int(double(right - left) * double(pos - m_nVisStart) / double(m_nVisEnd - m_nVisStart));
}

// Selection -----------------------------------------------------------------------------------

void CWaveDisp::SetSelectionStart(uint32_t pos)
{
    m_nSelStart = std::min(pos, m_nLength);
}

void CWaveDisp::SetSelectionEnd(uint32_t pos)
{
    m_nSelEnd = std::min(pos, m_nLength);
}

void CWaveDisp::SetSelectionMs(double startMs, double endMs)
{
    m_nSelStart = std::min(m_nLength, m_format.BytesForMs(startMs));
    // An end of 0 ms stands for the end of the data.
    m_nSelEnd = endMs == 0 ? m_nLength : std::min(m_nLength, m_format.BytesForMs(endMs));
    InvalidateHost();
}

void CWaveDisp::SelectLastMs(double ms)
{
    // A duration longer than the data selects all of it rather than wrapping below zero.
    const uint32_t bytes = m_format.BytesForMs(ms);
    m_nSelEnd = m_nLength;
    m_nSelStart = bytes >= m_nLength ? 0 : m_nLength - bytes;
}

// Finds the nearest marker on each side of pos, falling back to the ends of the wave. The scan
// keeps a running maximum and minimum, so the table need not be sorted. With no markers it returns
// false and leaves the selection alone.
bool CWaveDisp::SelectBetweenMarkers(uint32_t pos)
{
    const int count = m_markerSet.GetMarkerCount();
    if (count <= 0) return false;
    uint32_t lo = 0, hi = GetLength();
    for (int i = 0; i < count; ++i) {
        const uint32_t m = m_markerSet.GetMarkerPosition(i);
        // A marker exactly at pos becomes the right edge: with markers at 100, 400 and 900, pos
        // 400 selects 100..400 and pos 500 selects 400..900.
        if (m < pos)
            lo = std::max(lo, m);
        else if (m < hi)
            hi = m;
    }
    m_nSelStart = std::min(m_nLength, lo);
    m_nSelEnd = std::min(m_nLength, hi);
    return true;
}

bool CWaveDisp::ZoomToMarkers(uint32_t pos)
{
    if (!SelectBetweenMarkers(pos)) return false;
    // The marker selection stays in place even if the zoom history refuses the push and the view
    // does not move.
    ZoomToSelection();
    return true;
}

// Zero crossings ------------------------------------------------------------------------------

// The index of the first sample (mono) or frame (stereo, by its mid value) on the other side of
// zero from the first one. Searching backwards compares with the last one and gives the unit
// just after the crossing it finds, as a forward search would. -1 when none.
int CWaveDisp::FirstCrossing(const int32_t* samples, int count, bool backwards) const
{
    const int step = m_format.GetChannels() == 2 ? 2 : 1;
    const int units = count / step;
    if (units < 2) return -1;
    const auto value = [&](int unit) {
        const int32_t* s = samples + size_t(unit) * size_t(step);
        return step == 2 ? (int64_t(s[0]) + s[1]) / 2 : int64_t(s[0]);
    };
    const int first = backwards ? units - 1 : 0;
    // Zero counts with the negative values, so a step from 0 to 5 is a crossing and one from 0 to
    // -5 is not.
    const bool positive = value(first) > 0;
    for (int k = 1; k < units; ++k) {
        const int unit = backwards ? units - 1 - k : k;
        // Values 5, 7, -3 searched forwards give 2. Values -3, 5, 7 searched backwards meet the
        // change at unit 0 and give 1, the first unit after it.
        if ((value(unit) > 0) != positive) return backwards ? unit + 1 : unit;
    }
    return -1;
}

void CWaveDisp::SnapSelectionToZeroCrossings()
{
    if (!m_pBuffer || m_strFileName.isEmpty()) return;
    // A tenth of a second of interleaved samples.
    const int w = m_format.GetChannels() * m_format.GetSampleRate() / 10;
    if (w <= 0) return;
    std::vector<int32_t> samples;
    try {
        samples.resize(size_t(w));
    } catch (const std::bad_alloc&) {
        return;
    }
    m_pBuffer->AlignToBlock(m_nSelStart, &m_nSelEnd);
    CDisplayReader reader(*m_pBuffer);
    if (reader.Open() != 0) return;
    // Must use the same step as FirstCrossing, whose result is a unit index, so that index times
    // frameBytes is a byte distance.
    const int frameBytes = (m_format.GetChannels() == 2 ? 2 : 1) * m_format.GetBytesPerSample();

    if (reader.Seek(m_nSelStart)) {
        const int got = reader.Read(samples.data(), w);
        const int i = FirstCrossing(samples.data(), std::min(got, w), false);
        // A found crossing is always at least 1, so this test only rejects -1, and the edge then
        // stays where it was.
        if (i > 0) m_nSelStart += uint32_t(i * frameBytes);
    }
    // Near the end of the data the window ends at the selection end and is searched backwards
    // for the crossing nearest to it; all of this in bytes, never below zero.
    const uint32_t windowBytes = uint32_t(w) * uint32_t(m_format.GetBytesPerSample());
    // Widened to 64 bits so the sum cannot wrap for a selection end near the 32-bit limit. For
    // 16-bit mono at 44100 Hz the window is 8820 bytes: with a length of 100000 and an end at
    // 95000, the search covers 86180..95000.
    const bool nearEnd = uint64_t(m_nSelEnd) + windowBytes > m_nLength;
    uint32_t from = m_nSelEnd;
    if (nearEnd) {
        from = m_nSelEnd > windowBytes ? m_nSelEnd - windowBytes : 0;
        // The window must begin on a whole frame, otherwise stereo channels would be paired
        // wrongly and the bytes would be cut mid-sample.
        from -= from % uint32_t(std::max(m_format.GetBlockAlign(), 1));
    }
    const int want = nearEnd ? int((m_nSelEnd - from) / uint32_t(m_format.GetBytesPerSample())) : w;
    if (want > 0 && reader.Seek(from)) {
        const int got = reader.Read(samples.data(), want);
        const int n = std::min(got, want);
        const int i = FirstCrossing(samples.data(), n, nearEnd);
        if (i > 0) m_nSelEnd = from + uint32_t(i * frameBytes);
    }
    if (m_nSelEnd < m_nSelStart) m_nSelEnd = m_nSelStart + 1;
    if (m_nSelEnd > m_nLength) m_nSelEnd = m_nLength;
    InvalidateHost();
}

// Visible range and zoom ------------------------------------------------------------------------

void CWaveDisp::SetVisibleRaw(uint32_t start, uint32_t end)
{
    m_nVisStart = start;
    m_nVisEnd = end;
}

// Factor 0 means zoom to the selection; 1 and negative factors do nothing. Otherwise the view
// shrinks around its middle: 0..8000 with factor 2 becomes 2000..6000. A result under 40 bytes is
// refused.
void CWaveDisp::ZoomIn(int factor)
{
    if (factor == 0) {
        ZoomToSelection();
        return;
    }
    if (factor < 2) return;
    const uint32_t width = m_nVisEnd - m_nVisStart;
    const uint32_t w = width / uint32_t(factor);
    if (w < 40) return;
    const uint32_t c = m_nVisStart + width / 2;
    SetVisibleRange(c - w / 2, c + w / 2);
    Invalidate();
}

void CWaveDisp::ZoomOut(bool force, int factor)
{
    uint32_t start = 0, end = m_nLength;
    // With force set, the history is not popped but emptied below, and the view follows from the
    // factor alone. A factor of -1, or a widened view longer than the wave, shows the whole wave.
    if (force || !m_zoom.Pop(start, end)) {
        m_zoom.Reset();
        if (factor != -1) {
            const uint64_t x = uint64_t(m_nVisEnd - m_nVisStart) * uint64_t(std::max(factor, 0));
            const uint32_t c = m_nVisStart + (m_nVisEnd - m_nVisStart) / 2;
            if (x <= m_nLength) {
                start = c - uint32_t(x / 2);
                end = c + uint32_t(x / 2);
                // Near the start of the wave, c - x / 2 wraps to a huge value, which shows as end
                // < start. In a wave of 10000, view 4000..6000 with factor 2 gives 3000..7000,
                // while 0..2000 wraps and falls back to the whole wave.
                if (end > m_nLength || end < start) start = 0, end = m_nLength;
            }
        }
    }
    SetVisibleRaw(start, end);
    SetVisibleRange(m_nVisStart, m_nVisEnd);
    m_cursor.ForgetClick();
    SyncSliders();
    Invalidate();
}

void CWaveDisp::ShowSelection()
{
    m_cursor.ForgetClick();
    SetVisibleRange(m_nSelStart, m_nSelEnd);
    // Copied back from the view, so the selection matches what is actually displayed.
    m_nSelStart = m_nVisStart;
    m_nSelEnd = m_nVisEnd;
    Invalidate();
}

void CWaveDisp::ZoomToSelection()
{
    // The push has to come first, because ShowSelection overwrites the view being saved. If it is
    // refused, nothing changes.
    if (m_zoom.Push(m_nVisStart, m_nVisEnd)) ShowSelection();
}

void CWaveDisp::ZoomToBox(int left, int top, int right, int bottom)
{
    const int h = m_rect.Height();
    const int b = bottom - top;  // negative when the box was dragged upwards
    if (b == 0 || h <= 0) return;
    // The box height is stretched to the pane height: in a pane 200 high, a box of 50 pixels turns
    // zoom 100 into 400. The product is taken in 64 bits before dividing.
    const int zoom = int(int64_t(GetVerticalZoom()) * h / std::abs(b));
    // Adds the distance from the pane's middle to the box's middle. A negative b still gives the
    // same middle, so the drag direction does not matter.
    const int offset = GetVerticalOffset() + (top + b / 2) - (m_rect.top + h / 2);
    const int width = std::max(m_rect.Width(), 1);
    const double span = double(m_nVisEnd - m_nVisStart);
    const auto at = [&](int x) {
        const double f = std::clamp(double(x - m_rect.left) / width, 0.0, 1.0);
        return m_nVisStart + uint32_t(span * f);
    };
    const uint32_t selStart = at(std::min(left, right)), selEnd = at(std::max(left, right));
    // Everything above was computed into locals, so a refused push leaves zoom, offset and
    // selection untouched.
    if (!m_zoom.Push(m_nVisStart, m_nVisEnd)) return;
    m_zoom.SetVertical(zoom, offset);
    m_nSelStart = selStart;
    m_nSelEnd = selEnd;
    ShowSelection();
    SyncSliders();
}

// Scrolling -------------------------------------------------------------------------------------

void CWaveDisp::OnHScroll(int code, int pos, int scrollMin, int scrollMax)
{
    const uint32_t w = m_nVisEnd - m_nVisStart;
    int64_t step = 0;
    switch (code) {
        case kLineUp:
            step = -int64_t(w / 10);
            break;
        case kLineDown:
            step = w / 10;
            break;
        case kPageUp:
            step = -int64_t(w);
            break;
        case kPageDown:
            step = w;
            break;
        case kThumbTrack:
            // In spectrogram mode the view waits for the final thumb position instead of following
            // the drag.
            if (m_bSpectrogram) return;
            [[fallthrough]];
        case kThumbPosition: {
            if (scrollMax <= scrollMin) return;
            int64_t start = int64_t(double(m_nLength) * pos / double(scrollMax - scrollMin));
            int64_t end = start + w;
            // Both corrections keep the width w: past the end the view is moved back, before the
            // start it is moved to 0.
            if (end > m_nLength) start = int64_t(m_nLength) - w, end = m_nLength;
            if (start < 0) start = 0, end = w;
            SetVisibleRange(uint32_t(start), uint32_t(end));
            InvalidateHost();
            return;
        }
        default:
            return;
    }
    // Signed 64-bit sums let the view pass either end before it is corrected: a page up from
    // 500..1500 gives -500..500, which becomes 0..1000.
    int64_t start = int64_t(m_nVisStart) + step;
    int64_t end = int64_t(m_nVisEnd) + step;
    if (start < 0) start = 0, end = w;
    if (end > m_nLength) start = int64_t(m_nLength) - w, end = m_nLength;
    if (start > int64_t(m_nLength)) start = int64_t(m_nLength) - std::abs(step), end = m_nLength;
    start = std::max<int64_t>(start, 0);
    m_spectrogram.MarkSpectrogramStale();
    SetVisibleRange(uint32_t(start), uint32_t(end));
    Invalidate();
}

// Does nothing while pos is in view, its end included. Otherwise pos becomes the left edge, or
// near the end the last full-width view is shown: in a wave of 10000 with a view of 1000, pos 9500
// gives 9000..10000.
void CWaveDisp::ScrollToPosition(uint32_t pos)
{
    if (pos >= m_nVisStart && pos <= m_nVisEnd) return;
    const uint32_t w = m_nVisEnd - m_nVisStart;
    if (uint64_t(pos) + w > m_nLength)
        SetVisibleRange(m_nLength - std::min(w, m_nLength), m_nLength);
    else
        SetVisibleRange(pos, pos + w);
    Invalidate();
}

void CWaveDisp::OnOffsetSlider(int code, int pos)
{
    if (m_zoom.OnOffsetSlider(code, pos)) Invalidate();
}

void CWaveDisp::OnZoomSlider(int code, int pos)
{
    if (m_zoom.OnZoomSlider(code, pos)) Invalidate();
}

// Host notifications ----------------------------------------------------------------------------

void CWaveDisp::InvalidateHost() const
{
    if (m_pHost) m_pHost->InvalidatePane();
}

// Besides the repaint it refreshes the selection shown in the cursor window, which InvalidateHost
// alone leaves out.
void CWaveDisp::Invalidate()
{
    InvalidateHost();
    RefreshCursorWindowSelection();
}

void CWaveDisp::SyncSliders()
{
    if (m_pHost) m_pHost->SetSliders(GetVerticalOffset(), GetVerticalZoom());
}

// Amplitude mapping -----------------------------------------------------------------------------

double CWaveDisp::AmplitudeAt(int y, int centre, int halfHeight) const
{
    const int h = std::max(halfHeight, 1);
    // At zoom 100 and offset 0, full scale fills the half height: with a half height of 100, a
    // point 50 pixels above the centre gives 4194176, half of full scale.
    const int perPixel = int(int64_t(kFullScale) * 100 / h);
    const int zoom = GetVerticalZoom();
    // The offset counts in proportion to the zoom: an offset of 50 at zoom 100 shifts by one
    // pixel, at zoom 200 by two.
    const double offset = double(GetVerticalOffset()) * zoom / 5000.0;
    return double(perPixel) * (double(centre - y) + offset) / double(std::max(zoom, 1));
}

int CWaveDisp::YToSample(int y, bool upperChannel) const
{
    // The inverse of the drawing, as the amplitude labels use it.
    const int h = m_rect.Height() - m_painter.GetTimeAxisHeight();
    if (m_format.GetChannels() == 2) {
        const int half = std::max(h / 4, 1);
        // Stereo channels are centred at one and three quarters of the height left above the time
        // axis: for 400 pixels, at 100 and 300 below the top.
        const int centre = upperChannel ? m_rect.top + half : m_rect.top + 3 * h / 4;
        return int(AmplitudeAt(y, centre, half));
    }
    const int half = std::max(h / 2, 1);
    return int(AmplitudeAt(y, m_rect.top + half, half));
}
