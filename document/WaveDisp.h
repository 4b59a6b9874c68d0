// document/WaveDisp.h — CWaveDisp, the model of one waveform pane: the wave it shows (not
// owned), selection, visible range, zoom history, vertical zoom and offset, the 100-entry
// marker table kept in the wave's peak file, the play-cursor position and the display values of
// the visible range (from the peak file, or from the samples for short ranges). It draws itself
// with a QPainter into whatever surface its host gives it (WaveDispDraw.cpp) and tells its host
// (IWaveDispHost) when the picture, the scroll bar or the sliders must change; it holds no
// widget, so every rule here runs in tests without a window.
//
// Every position is an unsigned 32-bit byte offset into the wave's data (end exclusive),
// compared unsigned. Pixel positions are in the display area's own coordinates: the display
// rectangle is the area shrunk by 2 pixels on each side; right and bottom are exclusive.
// GUI thread only.
#pragma once
#include "SonogramMath.h"

#include "engine/ShellServices.h"
#include "engine/WaveMarker.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CDIBSectionLite;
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

// Display options the view copies from the settings ("Wavor" section).
struct WaveDispColors {
    COLORREF highlight = 0x44FFFF;   // selection, "FgColor"
    COLORREF background = 0xD0FFFF;  // "BkColor"
    COLORREF waveform = 0x800000;    // "WfmColor"
};

class CWaveDisp {
public:
    // clang-format off
    static constexpr int      kValuesPerChannel = 2048;
    static constexpr uint32_t kFullScale        = 8388352;  // 24-bit full scale, 32767 x 256
    static constexpr int      kZoomHistorySize  = 8;
    static constexpr int      kZoomLevels       = 6;        // entries that come back
    static constexpr int      kScrollRange      = 10000;
    static constexpr int      kOffsetMin = -32000, kOffsetMax = 32000, kOffsetStep = 1000;
    static constexpr int      kZoomMin = 1, kZoomMax = 1000;
    static constexpr uint32_t kFramesPerPeak    = 204;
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

    struct ZoomEntry {
        uint32_t start = 0, end = 0;
        int zoom = 100, offset = 0;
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
    uint32_t RefreshLength();
    int GetBytesPerSample() const { return m_nBytesPerSample; }
    int GetBitsPerSample() const { return m_nBitsPerSample; }
    int GetBlockAlign() const { return m_nBlockAlign; }
    int GetChannels() const { return m_nChannels; }
    int GetSampleRate() const { return m_nRate; }
    int GetFormatTag() const { return m_nFormatTag; }  // 1 integer PCM, 3 float
    int GetPeakMax() const { return m_nPeakMax; }
    bool IsSpectrogramMode() const { return m_bSpectrogram; }
    void SetSpectrogramMode(bool on);
    bool IsSpectrogramStale() const { return m_bSpectrogramStale; }
    void MarkSpectrogramStale() { m_bSpectrogramStale = true; }
    bool AreValuesReduced() const { return m_nValuesReduced != 0; }
    int GetTimeAxisHeight() const { return m_nTimeAxisHeight; }
    int GetLabelWidth() const { return m_nLabelWidth; }
    const std::vector<int16_t>& DisplayValues() const { return m_values; }
    int GetValueCount() const { return m_nValueCount; }

    // Display options ---------------------------------------------------------------------
    void SetTimeFormat(int format) { m_nTimeFormat = format; }  // 0 frames, 1 time
    int GetTimeFormat() const { return m_nTimeFormat; }
    void SetColors(COLORREF highlight, COLORREF background, COLORREF waveform);
    WaveDispColors GetColors() const { return m_colors; }
    void SetShowTimeAxis(bool on);
    void SetFontSize(int tenths);  // accepted above 40 and up to 4999
    int GetFontSize() const { return m_nFontSize; }
    void SetAmplitudeLabels(bool on, int format);

    // Conversions ---------------------------------------------------------------------------
    double BytesToSeconds(uint32_t bytes) const;
    uint32_t SecondsToBytes(double seconds) const;
    uint32_t MsToBytes(double ms) const;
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
    int GetZoomHistoryCount() const { return m_nZoomCount; }
    void OnHScroll(int code, int pos, int scrollMin = 0, int scrollMax = kScrollRange);
    void ScrollToPosition(uint32_t pos);
    void OnOffsetSlider(int code, int pos);
    void OnZoomSlider(int code, int pos);
    int GetVerticalZoom() const { return m_nVertZoom; }
    int GetVerticalOffset() const { return m_nVertOffset; }
    void ClickAt(int x);
    uint32_t GetClickPosition() const { return m_nClickPos; }

    // Marked range (play between markers) -----------------------------------------------------
    void SetMarkedStart(uint32_t pos);
    void SetMarkedEnd(uint32_t pos);
    uint32_t GetMarkedStart() const { return m_nMarkedStart; }
    uint32_t GetMarkedEnd() const { return m_nMarkedEnd; }

    // Markers (WaveDispMarkers.cpp) ----------------------------------------------------------
    void AddMarker(uint32_t pos);
    bool DeleteMarker(int i);
    bool MoveMarker(int i, uint32_t pos);
    void SortMarkers();
    void RenumberMarkers();
    bool SetMarkerLabel(int i, const QString& text);
    uint32_t GetMarkerPosition(int i) const;
    QString GetMarkerLabel(int i) const;
    void SelectMarker(int i);
    int GetSelectedMarker() const { return m_nSelectedMarker; }
    int GetMarkerCount() const { return m_nMarkerCount; }
    void DeleteMarkersBetween(uint32_t a, uint32_t b);
    void RemoveMarkersInCut(uint32_t first, uint32_t last);
    void ShiftMarkersAfter(uint32_t pos, uint32_t length);
    // The whole table (undo keeps it with each step); setting it stores it in the peak file.
    std::vector<WAVEMARKER> GetMarkerTable() const;
    void SetMarkerTable(const std::vector<WAVEMARKER>& table);
    // Writes signature, table and count into the peak file. False when it cannot be written;
    // the table then stays in memory for the rest of the session (the user is told once).
    bool SaveMarkers();
    // Reads the table again from where SaveMarkers keeps it (a fast-edit level has its own).
    void LoadMarkers();
    bool AreMarkersHeldInMemory() const { return m_bMarkersInMemory; }
    // Rebuilds the peak values of [start, end) (0, 0: all) with the marker table in the header.
    int UpdatePeakFile(uint32_t start, uint32_t end);

    // Display data (WaveDispData.cpp) ---------------------------------------------------------
    int ReadDisplayData(int16_t* values, int* count, uint32_t* start, uint32_t* end);
    int ReadSamplesForDisplay(int16_t* values, int* count, uint32_t* start, uint32_t* end);

    // Drawing (WaveDispDraw.cpp) -----------------------------------------------------------------
    // Draws the pane into the painter's surface at the display area's coordinates: the picture
    // without the play cursor, which the host paints on top (PlayCursorX).
    void Draw(QPainter& painter, bool active);
    void DrawPlayCursor(int64_t pos);  // -1 removes it
    int64_t GetPlayCursor() const { return m_nPlayCursor; }
    int PlayCursorX() const;  // -1 when no cursor is shown
    void Invalidate();

    // Texts (WaveDispText.cpp) --------------------------------------------------------------------
    QString FormatPosition(uint32_t pos) const;
    QString FormatSelectionLength() const;
    QString FormatBitsText() const;
    QString FormatCursorText() const;
    void FormatSelectionTexts(QString& start, QString& stop, QString& span) const;
    QString FormatAmplitude(int y, int centre, int halfHeight) const;
    // How many label steps of at most `wanted` fit on a half channel so that no two neighbouring
    // labels read the same (a tall printed pane rounds neighbours to one "29k" otherwise).
    int AmplitudeLabelSteps(int centre, int halfHeight, int wanted) const;
    int ScaleToFileBits(int value) const;
    // The 24-bit value at height y of a channel with this centre and half height.
    double AmplitudeAt(int y, int centre, int halfHeight) const;

    // Spectrogram (WaveDispSonogram.cpp)
    // ----------------------------------------------------------- The view passes "SpectroScale",
    // "SpectroLinear", "SpectroPalette", "SpectroFFTSize", "SpectroFMinFp", "SpectroFMaxFp",
    // "SpectroFDef" and "SpectroLogAmp" in this order. A palette outside 0..9 becomes 4, an FFT
    // size outside 32..131072 becomes 512; a range that is not wanted or has no extent becomes 10
    // Hz .. Nyquist. Marks the spectrogram stale.
    void SetSpectrogramOptions(bool frequencyLabels, bool logFrequency, int palette, int fftSize,
                               double minHz, double maxHz, bool defaultRange, bool logLevel);
    void BuildPalette(int index);
    // One FFT per column of the plot rectangle over the visible range ("SpectroWindow",
    // "SpectroDecimation" and the left/right-only switches read now), the magnitudes kept and
    // the image drawn into the rectangle. A computation running longer than the progress delay
    // shows the application's progress dialog, whose Cancel stops it with the columns done so
    // far drawn. The spectrogram stays stale when the wave cannot be read.
    void ComputeSpectrogram(QPainter& target, int left, int top, int right, int bottom);
    // The image again from the kept magnitudes (current palette, zoom, offset and selection),
    // then the read-out. Nothing without kept magnitudes.
    void RedrawSpectrogram(QPainter& target, int left, int top, int right, int bottom);
    void SetCrosshair(int x, int y) { m_readout = {x, y}; }
    void DrawCrosshairReadout(QPainter& target);
    // The read-out's text ("%6.2fHz, %6.2fdB") for the point set, empty when none is shown.
    QString CrosshairReadoutText() const;
    void SetSpectrogramDim(bool on) { m_bSpectroDim = on; }
    bool IsSpectrogramDim() const { return m_bSpectroDim; }
    int GetFftSize() const { return m_nFftSize; }
    int GetPaletteIndex() const { return m_nPaletteIndex; }
    const std::vector<COLORREF>& GetPalette() const { return m_palette; }
    double GetMinFrequency() const { return m_dMinFreq; }
    double GetMaxFrequency() const { return m_dMaxFreq; }
    bool IsLogFrequency() const { return m_bLogFreq; }
    bool IsLogLevel() const { return m_bLogLevel; }
    bool HasFrequencyLabels() const { return m_bFreqLabels; }
    // The last computation: magnitudes (1.0 = full scale) row by row from the bottom, stride
    // values per row; its row mapping and image.
    const std::vector<float>& SpectrogramMagnitudes() const { return m_magnitudes; }
    int SpectrogramStride() const { return m_nSpectroStride; }
    int SpectrogramWidth() const { return m_nSpectroWidth; }
    int SpectrogramRowCount() const { return m_nSpectroRows; }
    const SpectrogramRows& SpectrogramRowMapping() const { return m_rowMap; }
    // The frequency (Hz) image row r stands for.
    double SpectrogramRowFrequency(int r) const;
    // How long a computation runs before the progress dialog opens (ms; 2000).
    void SetSpectrogramProgressDelay(int ms) { m_nProgressDelayMs = ms; }
    // Whether that progress may open a window (it turns the event loop) or is told in the status
    // bar only, as while a page is printed.
    void SetSpectrogramProgressWindow(bool allowed) { m_bProgressWindow = allowed; }

    // Pencil (WaveDispPencil.cpp) ----------------------------------------------------------------
    // A stroke drawn over the visible range: one height (pixel y) per column of the plot, set
    // by straight lines between the points received. In a stereo pane the stroke stays in the
    // channel it started in (the upper half is the left channel).
    void BeginPencil(int x, int y);
    void PencilMove(int x, int y);
    // Writes the visible range, with the stroke's samples in place of the drawn frames, into a
    // new wave `tempName` (the stroke ends). False when nothing was drawn or the copy could not
    // be made (the user was told); the pane's own file never changes here.
    bool ApplyPencil(const QString& tempName);
    void DropPencil();  // ends a stroke without applying it
    bool IsPencilActive() const { return m_bPencilActive; }
    bool IsPencilUpperChannel() const { return m_bPencilUpper; }
    // The drawn columns as (x, y) points, left to right, for the overlay.
    std::vector<std::pair<int, int>> PencilPolyline() const;

private:
    friend class WaveDispPainter;
    struct SpectrogramColumns;
    bool AnalyseColumns(SpectrogramColumns& run);
    void RenderSpectrogram();
    void StretchSpectrogram(QPainter& target, int left, int top);
    double SpectrogramColumnStep(int width) const;
    bool IsColumnOutsideSelection(int c, double step) const;
    uint32_t SpectrogramColumnPosition(int c, double step) const;
    void DrawFrequencyLabels(QPainter& painter, const PaneRect& plot);
    void ResetSpectrogramRange();  // 10 Hz .. the decimated Nyquist frequency; stale
    void SetPencilColumns(int x1, int y1, int x2, int y2);
    bool PencilPointAccepted(int x, int y) const;
    void InvalidateHost();
    void MeasureStrips();  // time-axis height and label width from the font and switches
    void SetVisibleRaw(uint32_t start, uint32_t end);
    bool PushZoomHistory();  // false when the visible range is too short to zoom into
    void ShowSelection();
    uint32_t BytesForMs(double ms) const;
    void ClampMarkerTable();
    void RemoveMarkerRecord(int i);
    void TellMarkersNotSaved();
    int FirstCrossing(const int32_t* samples, int count, bool backwards) const;
    void SyncSliders();

    IWaveDispHost* m_pHost = nullptr;
    CWaveBuffer* m_pBuffer = nullptr;  // not owned
    bool m_bDrawing = true;
    bool m_bSpectrogram = false;
    bool m_bSpectrogramStale = true;
    bool m_bReadData = true;

    // Geometry, pixels: display rectangle, reserved strips (measured by every draw).
    PaneRect m_rect;
    int m_nTimeAxisHeight = 0;
    int m_nLabelWidth = 0;

    // Options.
    int m_nTimeFormat = 1;
    bool m_bShowTimeAxis = true;
    bool m_bAmpLabels = true;
    int m_nAmpFormat = 0;  // 0 samples, 1 dB, 2 percent
    int m_nFontSize = 80;  // tenths of a point
    WaveDispColors m_colors;

    // Wave.
    QString m_strFileName;
    QString m_strPeakFileName;
    int m_nPeakMax = 0;
    uint32_t m_nSamplesPerPeak = kFramesPerPeak;
    int m_nRate = 1, m_nChannels = 1, m_nBlockAlign = 2, m_nBytesPerSample = 2,
        m_nBitsPerSample = 16, m_nFormatTag = 1;

    // Positions (bytes).
    uint32_t m_nClickPos = 0;
    int64_t m_nPlayCursor = -1;
    uint32_t m_nMarkedStart = 0, m_nMarkedEnd = 0;
    uint32_t m_nSelStart = 0, m_nSelEnd = 1;
    uint32_t m_nVisStart = 0, m_nVisEnd = 1;
    uint32_t m_nLength = 1;

    // Markers.
    std::array<WAVEMARKER, kMaxWaveMarkers> m_markers{};
    int m_nValuesReduced = 1;
    int32_t m_nMarkerCount = 0;
    int m_nSelectedMarker = -1;
    bool m_bMarkersInMemory = false;  // a save failed: the table is not re-read this session
    bool m_bToldMarkersNotSaved = false;

    // Vertical zoom (percent) and offset; zoom history.
    int m_nVertZoom = 100;
    int m_nVertOffset = 0;
    std::array<ZoomEntry, kZoomHistorySize> m_zoomHistory{};
    int m_nZoomCount = 0;

    // Pencil stroke: y per plot column from the display left (kNoPencilPoint: none).
    static constexpr int kNoPencilPoint = -1;
    bool m_bPencilActive = false;
    bool m_bPencilUpper = true;
    std::vector<int> m_pencilHeights;
    std::vector<std::pair<int, int>> m_pencilPoints;  // the stroke's points as received

    // Spectrogram: options, the last computation (magnitudes, geometry, row mapping, the
    // resolution exponent it used), the image and the read-out point.
    int m_nFftSize = kDefaultSpectrogramFft;
    int m_nPaletteIndex = kDefaultSpectrogramPalette;
    std::vector<COLORREF> m_palette;
    bool m_bFreqLabels = false;
    bool m_bLogFreq = true;
    bool m_bLogLevel = true;
    double m_dMinFreq = 10.0, m_dMaxFreq = 22100.0;  // Hz
    std::vector<float> m_magnitudes;
    int m_nSpectroWidth = 0, m_nSpectroRows = 0, m_nSpectroStride = 0;
    int m_nSpectroDecimation = 0;  // resolution exponent D, -6..6
    SpectrogramRows m_rowMap;
    std::unique_ptr<CDIBSectionLite> m_spectroImage;
    std::pair<int, int> m_readout{0, 0};
    bool m_bSpectroDim = false;
    int m_nProgressDelayMs = 2000;
    bool m_bProgressWindow = true;

    // Display values of the visible range, interleaved by channel.
    std::vector<int16_t> m_values;
    int m_nValueCount = 0;
};
