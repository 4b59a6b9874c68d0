// analysis/XYDisplay.h — CXYDisplay, the modeless "X-Y Vector Display": the phase picture of
// the block the transport played last. Each frame becomes a point, the left channel upwards and
// the right channel to the right, joined by lines inside a circular scope; a full-scale value
// lies h from the centre (scale k = h / full scale for a scope h pixels high). "Short" or "Long"
// averaging shows the mean direction of the signal as a red line and its angle in degrees; the
// average takes one step per block played. It takes the transport's blocks as a CBlockSink while
// open, uninstalls itself on every way it closes, and exists at most once, in g_pXYDisplay.
#pragma once
#include "engine/TransportServices.h"
#include "filters/widgets/FancyDialog.h"

#include <vector>

class QComboBox;
class QLineEdit;
class QPainter;
class QPushButton;
class QSlider;

class CXYDisplay final : public CFancyDialog, public CBlockSink {
public:
    static constexpr int kTemplateId = 261;
    static constexpr int kRefreshAngleMessage = 0x424;  // WM_USER + 0x24
    enum AverageType { kNone = 0, kShort = 1, kLong = 2 };

    explicit CXYDisplay(QWidget* parent = nullptr);
    ~CXYDisplay() override;

    // CBlockSink: keeps the block as the picture, takes one averaging step, repaints.
    void TakeBlock(const std::vector<int32_t>& samples, const WAVEFORMATEX& format) override;
    void OnOutputStopped() override { ResetAverages(); }
    void ResetAverages();

    void SetAverageType(int type);            // as a selection of the list: clears the averages
    void SetLeftGainPosition(int position);   // trackbar 1589, 0 (bottom) ... 200 (top)
    void SetRightGainPosition(int position);  // trackbar 1588, 0 (left) ... 200 (right)

    double LeftGain() const { return m_leftGain; }
    double RightGain() const { return m_rightGain; }
    int AverageCount() const { return m_averageCount; }
    double ShownAngle() const { return m_shownAngle; }  // radians
    QString AngleText() const;
    QWidget* Scope() const { return m_scope; }
    QComboBox* AverageList() const { return m_average; }
    QPushButton* CloseButton() const { return m_close; }
    bool AcceptingBlocks() const { return m_bAccepting; }

    // Paints the scope into a square of the given rectangle (the static 1590's client).
    void PaintScope(QPainter& p, const QRect& area) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void accept() override {}

private:
    void Uninstall();
    void AverageStep();
    int ScopeHeight() const;

    QWidget* m_scope = nullptr;
    QSlider *m_leftSlider = nullptr, *m_rightSlider = nullptr;
    QComboBox* m_average = nullptr;
    QLineEdit* m_angle = nullptr;
    QPushButton* m_close = nullptr;

    std::vector<int32_t> m_samples;  // the latest block, interleaved
    int m_channels = 2;
    bool m_bAccepting = false;
    bool m_bUninstalled = false;
    double m_leftGain = 1.0, m_rightGain = 1.0;
    int m_averageType = kNone;
    int m_averageCount = 0;
    double m_angleSum = 0.0, m_radiusSum = 0.0;
    double m_shownAngle = 0.0, m_shownRadius = 0.0;
    bool m_bShowLine = false;
};

extern CXYDisplay* g_pXYDisplay;
