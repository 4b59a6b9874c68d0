// document/WaveDisp.h — CWaveDisp, the model of one waveform pane: the wave it shows (not
// owned), selection, visible range, zoom history, vertical zoom and offset and the display
// values of the visible range (from the peak file, or from the samples for short ranges). Its
// parts hold the rest: the marker table kept in the wave's peak file (CMarkerSet), the wave's
// format and its byte/time conversions (CPaneFormat), the click position, play cursor and
// marked range (CPaneCursor), the picture and its display options (CWaveDispPainter, drawing
// with a QPainter into whatever surface the host gives), the spectrogram (CSpectrogramRenderer)
// and the pencil (CPencilEditor). It tells its host (IWaveDispHost) when the picture, the scroll
// bar or the sliders must change; it holds no widget, so every rule here runs in tests without
// a window.
//
// Every position is an unsigned 32-bit byte offset into the wave's data (end exclusive),
// compared unsigned. Pixel positions are in the display area's own coordinates: the display
// rectangle is the area shrunk by 2 pixels on each side; right and bottom are exclusive.
// GUI thread only.
#pragma once
#include "DisplayValues.h"
#include "MarkerSet.h"
#include "PaneCursor.h"
#include "PaneFormat.h"
#include "PaneZoom.h"
#include "PencilEditor.h"
#include "SpectrogramRenderer.h"
#include "WaveDispPainter.h"
#include "WaveDispText.h"

#include "engine/ShellServices.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CWaveBuffer;
class QPainter;

// What the pane needs of the widgets around it. Every call is optional for the host's state:
// the pane never reads anything back.
class IWaveDispHost {
public:
    virtual ~IWaveDispHost() = default;
    virtual void InvalidatePane() = 0;   // the picture is stale: draw it again
    virtual void PlayCursorMoved() = 0;  // only the play-cursor overlay moved
    virtual void SetFormatText(const QString& text) = 0;
    virtual void SetScrollBar(int position, int page) = 0;  // range 0..10000
    virtual void SetSliders(int offset, int zoom) = 0;      // vertical offset, vertical zoom
};

// A pixel rectangle; right and bottom exclusive.
struct PaneRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CWaveDisp {
public:
    // clang-format off
    static constexpr uint32_t kFullScale        = 8388352;  // 24-bit full scale, 32767 x 256
    static constexpr int      kScrollRange      = 10000;
    // clang-format on

    // Scroll-bar and slider notifications (as the platform's scroll codes).
    enum ScrollCode {
        kLineUp = 0,
        kLineDown = 1,
        kPageUp = 2,
        kPageDown = 3,
        kThumbPosition = 4,
        kThumbTrack = 5,
        kEndScroll = 8
    };

    CWaveDisp();
    virtual ~CWaveDisp();
    CWaveDisp(const CWaveDisp&) = delete;
    CWaveDisp& operator=(const CWaveDisp&) = delete;

    // The five getters the filter run driver reads (bytes).
    virtual uint32_t GetSelStart() const;
    virtual uint32_t GetSelEnd() const;
    virtual uint32_t GetVisibleStart() const;
    virtual uint32_t GetVisibleEnd() const;
    virtual uint32_t GetLength() const;

    // Set-up and content -----------------------------------------------------------------
    void Init(IWaveDispHost* host);  // colours of a fresh pane, play cursor off
    // The display area was placed: its size in pixels. Forgets the play cursor, redraws.
    void Layout(int width, int height);
    void SetDrawing(bool on) { m_bDrawing = on; }
    bool IsDrawing() const { return m_bDrawing; }
    // Binds a wave: format, whole-file selection and view, a stale peak file rebuilt. 0.
    int AttachBuffer(CWaveBuffer* buffer, bool readData);
    void Clear();
    CWaveBuffer* GetBuffer() const { return m_pBuffer; }
    void SetFileName(const QString& name) { m_strFileName = name; }
    QString GetFileName() const { return m_strFileName; }
    // Takes the wave's length again after an edit changed it: a selection or view of the whole
    // file ("nothing selected", zoomed out full) stays the whole file, any other is cut back to
    // the new end. The new length.
    uint32_t RefreshLength();
    int GetPeakMax() const { return m_nPeakMax; }
    bool IsSpectrogramMode() const { return m_bSpectrogram; }
    void SetSpectrogramMode(bool on);

    // Conversions (bytes and time: Format()) --------------------------------------------------
    double GetSelectionSeconds() const;
    uint32_t XToPosition(int x) const;
    int PositionToX(uint32_t pos) const;
    PaneRect GetDisplayRect() const { return m_rect; }
    PaneRect GetPlotRect() const;
    int YToSample(int y, bool upperChannel) const;

    // Selection, visible range, zoom ----------------------------------------------------------
    void SetSelectionStart(uint32_t pos);
    void SetSelectionEnd(uint32_t pos);
    void SetSelectionMs(double startMs, double endMs);
    void SelectLastMs(double ms);
    bool SelectBetweenMarkers(uint32_t pos);
    void SnapSelectionToZeroCrossings();
    void SetVisibleRange(uint32_t start, uint32_t end);
    void ZoomIn(int factor);
    void ZoomOut(bool force, int factor);
    void ZoomToSelection();
    bool ZoomToMarkers(uint32_t pos);
    // A zoom box dragged in pixels (left, top, right, bottom): ZoomToSelection with its band.
    void ZoomToBox(int left, int top, int right, int bottom);
    void OnHScroll(int code, int pos, int scrollMin = 0, int scrollMax = kScrollRange);
    void ScrollToPosition(uint32_t pos);
    void OnOffsetSlider(int code, int pos);
    void OnZoomSlider(int code, int pos);
    int GetVerticalZoom() const { return m_zoom.GetVerticalZoom(); }
    int GetVerticalOffset() const { return m_zoom.GetVerticalOffset(); }

    // Parts ------------------------------------------------------------------------------------
    const CPaneFormat& Format() const { return m_format; }
    CPaneCursor& Cursor() { return m_cursor; }
    const CPaneCursor& Cursor() const { return m_cursor; }
    const CPaneZoom& Zoom() const { return m_zoom; }
    const CDisplayValues& Values() const { return m_displayValues; }
    CMarkerSet& Markers() { return m_markerSet; }
    const CMarkerSet& Markers() const { return m_markerSet; }
    CSpectrogramRenderer& Spectrogram() { return m_spectrogram; }
    const CSpectrogramRenderer& Spectrogram() const { return m_spectrogram; }
    CWaveDispText& Text() { return m_text; }
    const CWaveDispText& Text() const { return m_text; }
    CWaveDispPainter& Painter() { return m_painter; }
    const CWaveDispPainter& Painter() const { return m_painter; }
    CPencilEditor& Pencil() { return m_pencil; }
    const CPencilEditor& Pencil() const { return m_pencil; }
    IWaveDispHost* GetHost() const { return m_pHost; }
    void InvalidateHost() const;  // the picture is stale (the cursor window is not told)

    // Rebuilds the peak values of [start, end) (0, 0: all) with the marker table in the header.
    int UpdatePeakFile(uint32_t start, uint32_t end);

    // Drawing (WaveDispPainter.cpp) ---------------------------------------------------------------
    // Draws the pane into the painter's surface at the display area's coordinates: the picture
    // without the play cursor, which the host paints on top (Cursor().PlayCursorX()).
    void Draw(QPainter& painter, bool active);
    void Invalidate();

    // Amplitude mapping ------------------------------------------------------------------------
    // The 24-bit value at height y of a channel with this centre and half height.
    double AmplitudeAt(int y, int centre, int halfHeight) const;

private:
    void SetVisibleRaw(uint32_t start, uint32_t end);
    void FollowLength(uint32_t& start, uint32_t& end, uint32_t old) const;
    void ShowSelection();
    int FirstCrossing(const int32_t* samples, int count, bool backwards) const;
    void SyncSliders();

    IWaveDispHost* m_pHost = nullptr;
    CWaveBuffer* m_pBuffer = nullptr;  // not owned
    bool m_bDrawing = true;
    bool m_bSpectrogram = false;
    bool m_bReadData = true;

    PaneRect m_rect;  // pixels

    // Wave.
    QString m_strFileName;
    QString m_strPeakFileName;
    int m_nPeakMax = 0;
    CPaneFormat m_format;  // the bound wave's format

    // Positions (bytes).
    uint32_t m_nSelStart = 0, m_nSelEnd = 1;
    uint32_t m_nVisStart = 0, m_nVisEnd = 1;
    uint32_t m_nLength = 1;

    CPaneZoom m_zoom;  // vertical zoom and offset, zoom history

    // The parts: each reads the pane's wave, ranges and geometry through its getters.
    CPaneCursor m_cursor{*this};
    CMarkerSet m_markerSet{*this};
    CDisplayValues m_displayValues{*this};
    CWaveDispText m_text{*this};
    CWaveDispPainter m_painter{*this};
    CSpectrogramRenderer m_spectrogram{*this};
    CPencilEditor m_pencil{*this};
};
