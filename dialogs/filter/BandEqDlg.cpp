// dialogs/filter/BandEqDlg.cpp — the 20- and 30-band graphic equaliser windows.
#include "BandEqDlg.h"

#include "EffectControls.h"

#include "engine/RunGlobals.h"
#include "filters/framework/FilterFactory.h"
#include "filters/framework/OvFilter.h"
#include "platform/controls/MacSliderCtrl.h"
#include "platform/controls/NumEdit.h"
#include "platform/ui/Led.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// clang-format off
const char* const kNames20[] = {"22", "31", "42", "63", "88", "125", "177", "250", "350", "500",
                                "710", "1K", "1.4K", "2K", "2.8K", "4K", "5.6K", "8K", "11K",
                                "16K"};
const char* const kNames30[] = {"25", "31", "40", "50", "62", "80", "100", "125", "160", "200",
                                "250", "320", "400", "500", "640", "800", "1K", "1.3K", "1.6K",
                                "2K", "2.5K", "3.1K", "4K", "5K", "6.3K", "8K", "10K", "13K",
                                "16K", "20K"};
// clang-format on
}  // namespace

CBandEqDlg::CBandEqDlg(int type, std::span<const char* const> bandNames, QWidget* parent)
    : CGraphicEqWindow(type, parent), m_values(bandNames.size() + 1, 0.0)
{
    BuildControls(bandNames);
}

// Half columns of one width, wide enough for a quarter of a box, half a slider and half a band
// name: the middles of the spans then fall where the box, the slider and the name share theirs.
void CBandEqDlg::EvenHalfColumns(QGridLayout& grid, int count) const
{
    int half = 0;
    for (int i = 0; i < grid.count(); ++i) {
        const QWidget* widget = grid.itemAt(i)->widget();
        if (!widget) continue;
        const bool box = std::find(m_edits.begin(), m_edits.end(), widget) != m_edits.end();
        const int width =
            std::min(std::max(widget->sizeHint().width(), widget->minimumSizeHint().width()),
                     widget->maximumWidth());
        half = std::max(half, box ? (width + 3) / 4 : (width + 1) / 2);
    }
    for (int c = 0; c < count; ++c) {
        grid.setColumnMinimumWidth(c, half);
        grid.setColumnStretch(c, 1);
    }
}

void CBandEqDlg::BuildControls(std::span<const char* const> bandNames)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    const int columns = int(bandNames.size()) + 1;
    // Thirty bands of value boxes side by side are wider than a 1280-pixel screen: there the
    // boxes take two rows, each centred over its own slider. Each band then owns two half
    // columns (with one more at either end): its slider and name span its two, its box those and
    // one of each neighbour's, so that the box's middle is the slider's.
    const bool staggered = bandNames.size() > kOneRowBands;
    const int sliderRow = staggered ? 2 : 1;
    const int span = staggered ? 2 : 1;
    const auto column = [staggered](int band) { return staggered ? 2 * band + 1 : band; };
    for (int i = 0; i < columns; ++i) {
        const bool master = i == columns - 1;
        auto* edit = new CNumEdit(this);
        auto* slider = new CMacSliderCtrl(Qt::Vertical, this);
        const int limit = master ? kMasterLimit : kBandLimit;
        edit->AttachSlider(slider, -limit, limit, 0, false, 10);
        edit->setMaximumWidth(edit->minimumSizeHint().width());  // as wide as its values
        m_edits.push_back(edit);
        m_sliders.push_back(slider);
        if (staggered)
            grid->addWidget(edit, i % 2, column(i) - 1, 1, 2 * span, Qt::AlignHCenter);
        else
            grid->addWidget(edit, 0, i);
        grid->addWidget(slider, sliderRow, column(i), 1, span, Qt::AlignHCenter);
        grid->addWidget(new QLabel(master ? QStringLiteral("Gain")
                                          : QString::fromLatin1(bandNames[std::size_t(i)]),
                                   this),
                        sliderRow + 1, column(i), 1, span, Qt::AlignHCenter);
    }
    if (staggered) EvenHalfColumns(*grid, column(columns - 1) + span + 1);
    LayOutBesideEqColumn(grid);

    for (CNumEdit* edit : m_edits) OnEditChanged(edit, this, [this] { ControlsToFilter(); });
}

bool CBandEqDlg::InitDialog()
{
    return InitDialogWithParams();
}

bool CBandEqDlg::ControlsToFilter()
{
    for (std::size_t i = 0; i < m_edits.size(); ++i) m_values[i] = m_edits[i]->GetValue();
    if (GetFilter() == nullptr) return false;
    GetFilter()->SetCurves(m_values.data(), nullptr, nullptr, nullptr, int(m_values.size()));
    return true;
}

void CBandEqDlg::FilterToControls()
{
    if (GetFilter() == nullptr) return;
    GetFilter()->GetCurves(m_values.data(), nullptr, nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        m_edits[i]->SetValue(int(std::trunc(m_values[i])));
}

void CBandEqDlg::ResetLevels()
{
    for (CNumEdit* edit : m_edits) edit->SetValue(0);
    ControlsToFilter();
}

void CBandEqDlg::Run()
{
    if (StopInsteadOfRun()) return;
    if (!ControlsToFilter()) return;
    StartEqRun();
}

void CBandEqDlg::OnClip()
{
    m_led->Ping(kClipFlashMs);
}

CEq20Dlg::CEq20Dlg(QWidget* parent) : CBandEqDlg(kType, kNames20, parent) {}

CEq30Dlg::CEq30Dlg(QWidget* parent) : CBandEqDlg(kType, kNames30, parent) {}
