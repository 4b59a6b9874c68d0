// dialogs/edit/CrossfadeDlg.cpp — the crossfade window and its run.
#include "CrossfadeDlg.h"

#include "EditDialogPresets.h"
#include "EditLevelPercent.h"
#include "document/ClipboardWave.h"
#include "document/WavorDoc.h"
#include "document/WavorView.h"
#include "engine/RunGlobals.h"
#include "engine/WaveUtils.h"
#include "platform/controls/NumEdit.h"
#include "platform/messages/StringTable.h"
#include "platform/profile/SettingKey.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPointer<CCrossfade>& CurrentWindow()
{
    static QPointer<CCrossfade> window;
    return window;
}

bool& RunningMark()
{
    static bool running = false;
    return running;
}

const char* const kRunText = "Do Crossfade";
// The curve's radio index of the last crossfade run; only written.
constexpr IntKey kSlope{"CrossFade", "Slope", 0};
// Radio index -> curve code of the sample work: "Linear" 1, "Log in" 3, "Log Out" 2.
constexpr int kCurveCodes[] = {1, 3, 2};

class RunningScope {
public:
    RunningScope() { RunningMark() = true; }
    ~RunningScope() { RunningMark() = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

}  // namespace

CCrossfade* CCrossfade::Show(CWavorDoc& doc, bool sourceDest, QWidget* parent)
{
    const int mode = sourceDest ? kSourceIntoDest : kPasteFromClipboard;
    CCrossfade* window = CurrentWindow();
    if (window && (window->m_doc != &doc || IsRunning())) {
        if (!IsRunning())
            window->close();
        else {
            window->raise();
            return window;
        }
        window = nullptr;
    }
    if (!window) {
        window = new CCrossfade(doc, mode, parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        window->SetMode(mode);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

CCrossfade* CCrossfade::Current()
{
    return CurrentWindow();
}

bool CCrossfade::IsRunning()
{
    return RunningMark();
}

CCrossfade::CCrossfade(CWavorDoc& doc, int mode, QWidget* parent)
    : CFancyDialog(parent), m_doc(&doc), m_nMode(mode)
{
    CurrentWindow() = this;
    setWindowTitle(QStringLiteral("Crossfade (File 1->File2)"));
    const char* const captions[] = {"Start", "Stop", "Start", "Stop"};
    auto* levels = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_levels[i] = new CNumEdit(this);
        m_sliders[i] = new QSlider(Qt::Vertical, this);
        m_sliders[i]->setMinimumHeight(120);
        levels->addWidget(new QLabel(QString::fromLatin1(captions[i]), this), 1, i,
                          Qt::AlignHCenter);
        levels->addWidget(m_sliders[i], 2, i, Qt::AlignHCenter);
        levels->addWidget(m_levels[i], 3, i);
    }
    levels->addWidget(new QLabel(QStringLiteral("File 1 Level"), this), 0, 0, 1, 2,
                      Qt::AlignHCenter);
    levels->addWidget(new QLabel(QStringLiteral("File 2 Level"), this), 0, 2, 1, 2,
                      Qt::AlignHCenter);
    auto* curveBox = new QGroupBox(QStringLiteral("Crossfade type"), this);
    auto* curveLayout = new QVBoxLayout(curveBox);
    m_curves = new QButtonGroup(this);
    const char* const curveTexts[] = {"Linear", "Log in", "Log Out"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(curveTexts[i]), curveBox);
        m_curves->addButton(radio, i);
        curveLayout->addWidget(radio);
    }
    m_file1 = new QLabel(this);
    m_file2 = new QLabel(this);
    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("File 1:"), this), 0, 0);
    files->addWidget(m_file1, 0, 1);
    files->addWidget(new QLabel(QStringLiteral("File 2:"), this), 1, 0);
    files->addWidget(m_file2, 1, 1);
    files->setColumnStretch(1, 1);

    m_presets = new CEditDialogPresets(QStringLiteral("Crossfade"), kPresetValues, this);
    m_presets->SetCurrent([this] { return CurrentValues(); });
    m_presets->SetOnChosen([this](const std::vector<int>& values) { LoadValues(values); });
    QHBoxLayout* presetRow = m_presets->MakeRow();

    m_run = MakeButton(QString::fromLatin1(kRunText));
    m_close = MakeButton(QStringLiteral("&Close"));
    m_preview = MakeButton(QStringLiteral("&Preview"));
    connect(m_run, &QPushButton::clicked, this, [this] { DoCrossfade(false); });
    connect(m_preview, &QPushButton::clicked, this, [this] { DoCrossfade(true); });
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_preview);
    buttons->addStretch(1);
    buttons->addWidget(m_run);
    buttons->addWidget(m_close);

    auto* middle = new QHBoxLayout;
    middle->addLayout(levels, 1);
    middle->addWidget(curveBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(middle);
    layout->addLayout(presetRow);
    layout->addLayout(buttons);
    InitSkin();

    std::vector<int> values = {-1000, 0, 0, -1000, 0};
    m_presets->LoadDefault(values);
    for (int i = 0; i < 4; ++i)
        m_levels[i]->AttachSlider(m_sliders[i], kMinTenths, kMaxTenths, values[size_t(i)], false,
                                  10);
    LoadValues(values);
    SetMode(mode);
}

CCrossfade::~CCrossfade()
{
    if (CurrentWindow() == this) CurrentWindow() = nullptr;
}

void CCrossfade::SetMode(int mode)
{
    m_nMode = mode;
    m_preview->setVisible(mode == kSourceIntoDest);
    if (!m_doc) return;
    if (mode == kSourceIntoDest) {
        m_file1->setText(m_doc->PathName());
        m_file2->setText(m_doc->GetDestFileName());
        return;
    }
    m_file1->setText(QStringLiteral("Clipboard"));
    const CWavorView* view = m_doc->GetView();
    m_file2->setText(!view || view->IsSourcePaneActive() ? m_doc->PathName()
                                                         : m_doc->GetDestFileName());
}

int CCrossfade::CurveCode() const
{
    const int radio = m_curves->checkedId();
    return radio >= 0 && radio < 3 ? kCurveCodes[radio] : 1;
}

CrossfadePercents CCrossfade::Percentages() const
{
    static_assert(std::size(CrossfadePercents{}) == std::size(decltype(m_levels){}));
    CrossfadePercents out{};
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = LevelPercentFromTenths(m_levels[i]->GetValue());
    return out;
}

std::vector<int> CCrossfade::CurrentValues() const
{
    std::vector<int> values;
    for (CNumEdit* edit : m_levels) values.push_back(edit->GetValue());
    values.push_back(std::max(m_curves->checkedId(), 0));
    return values;
}

void CCrossfade::LoadValues(const std::vector<int>& values)
{
    if (values.size() < size_t(kPresetValues)) return;
    for (int i = 0; i < 4; ++i) m_levels[i]->SetValue(values[size_t(i)]);
    QAbstractButton* radio = m_curves->button(values[4]);
    (radio ? radio : m_curves->button(0))->setChecked(true);
}

void CCrossfade::ShowRunning(bool running)
{
    m_run->setText(running ? QStringLiteral("Cancel") : QString::fromLatin1(kRunText));
    m_close->setEnabled(!running);
}

void CCrossfade::DoCrossfade(bool preview)
{
    if (!m_doc || !m_doc->GetView()) return;
    if (m_nMode == kPasteFromClipboard ? !ClipboardHoldsOurWave()
                                       : m_doc->GetDestFileName().isEmpty())
        return;
    if (IsRunning()) {
        g_bAbort = 1;  // a second press stops the running crossfade
        return;
    }
    if (g_bRunActive) return;  // a filter run works on the files
    if (m_nMode == kPasteFromClipboard && ClipboardWaveFile().isEmpty()) return;
    const bool done = Crossfade(preview);
    if (done && m_nMode == kPasteFromClipboard && !preview) close();
}

bool CCrossfade::Crossfade(bool preview)
{
    RunningScope running;
    ShowRunning(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    kSlope.Write(std::max(m_curves->checkedId(), 0));
    const CrossfadePercents gains = Percentages();
    const int curve = CurveCode();
    QPointer<CCrossfade> self(this);
    // The document blends and refreshes its pane itself: the source selection into the
    // destination's, or the clipboard into the active pane's selection.
    const bool done = m_nMode == kSourceIntoDest
                          ? m_doc->Edits().CrossfadeIntoDestination(gains, curve, preview)
                          : m_doc->Edits().PasteCrossfade(gains, curve);
    QApplication::restoreOverrideCursor();
    if (!self) return false;
    ShowRunning(false);
    return done;
}

void CCrossfade::closeEvent(QCloseEvent* event)
{
    if (IsRunning()) {
        event->ignore();
        return;
    }
    CFancyDialog::closeEvent(event);
}
