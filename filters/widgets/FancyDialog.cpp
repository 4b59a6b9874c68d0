// filters/widgets/FancyDialog.cpp — the skin of the tool and filter windows.
#include "FancyDialog.h"

#include "engine/SettingKeys.h"
#include "platform/controls/SkinImages.h"
#include "platform/ui/ShadeButton.h"
#include "platform/ui/SubclassControl.h"
#include "platform/ui/TitleBarWidth.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
}  // namespace

CFancyDialog::CFancyDialog(QWidget* parent)
    : QDialog(parent), m_bDefaultColors(settings::kDefaultColors.Read())
{
}

CFancyDialog::~CFancyDialog() = default;

void CFancyDialog::UseSkinSet(int set, bool lightColor)
{
    const SkinSet& skin = GetSkinSet(set);
    m_skinColor = lightColor ? skin.light : skin.dark;
    m_nTileBitmapId = skin.tileId;
    m_nBackgroundBitmapId = skin.backgroundId;
}

void CFancyDialog::InitSkin()
{
    if (m_bDefaultColors) return;
    const QImage tile = SkinBitmap(m_nTileBitmapId);
    m_tileBrush = tile.isNull() ? QBrush() : QBrush(tile);
    for (int id : {kIdOk, kIdCancel})
        if (auto* button = qobject_cast<QPushButton*>(FindControl(this, id));
            button != nullptr && qobject_cast<CxShadeButton*>(button) == nullptr)
            SubclassButton(button);
    if (m_nBackgroundBitmapId != 0) m_background = SkinBitmap(m_nBackgroundBitmapId);
    update();
}

CxShadeButton* CFancyDialog::SubclassButton(QPushButton* button)
{
    if (m_bDefaultColors || button == nullptr) return nullptr;
    auto* shaded = SubclassControl<CxShadeButton>(button);
    StyleButton(shaded);
    return shaded;
}

void CFancyDialog::StyleButton(CxShadeButton* button) const
{
    if (m_bDefaultColors || button == nullptr) return;
    button->SetShadeEffect(CxShadeButton::kHardBump, 8, 15, 5, ColorFromRef(m_skinColor));
    button->SetTextFlags(kButtonTextColor);
}

QPushButton* CFancyDialog::MakeButton(const QString& text)
{
    if (m_bDefaultColors) return new QPushButton(text, this);
    auto* button = new CxShadeButton(text, this);
    StyleButton(button);
    return button;
}

bool CFancyDialog::SkinPainted() const
{
    return !m_bDefaultColors && m_nBackgroundBitmapId != 0 && !m_background.isNull();
}

std::vector<CFancyDialog::TileDraw> CFancyDialog::BackgroundLayout(QSize client, QSize picture,
                                                                   int band)
{
    std::vector<TileDraw> draws;
    if (client.isEmpty() || picture.isEmpty()) return draws;
    const int w = picture.width();
    for (int x = 0; x < client.width(); x += w)
        draws.push_back({QRect(QPoint(x, 0), picture), QRect(QPoint(0, 0), picture), false});
    const int rows = std::min({band, picture.height(), client.height()});
    if (rows <= 0) return draws;
    for (int x = 0; x < client.width(); x += w)
        draws.push_back({QRect(x, client.height() - rows, w, rows), QRect(0, 0, w, rows), true});
    return draws;
}

void CFancyDialog::paintEvent(QPaintEvent* event)
{
    if (!SkinPainted()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    for (const TileDraw& draw : BackgroundLayout(size(), m_background.size(), m_nMirrorBand)) {
        if (!draw.mirrored) {
            painter.drawImage(draw.target, m_background, draw.source);
            continue;
        }
        painter.drawImage(draw.target, m_background.copy(draw.source).mirrored(false, true));
    }
}

void CFancyDialog::showEvent(QShowEvent* event)
{
    if (!m_bSkinApplied) {
        m_bSkinApplied = true;
        ApplyControlColours();
        KeepTitleWhole(*this);  // a narrow dialog would have its title cut by the frame
    }
    QDialog::showEvent(event);
}

void CFancyDialog::ApplyControlColours()
{
    if (!SkinPainted() || m_tileBrush.style() == Qt::NoBrush) return;
    for (QWidget* child : findChildren<QWidget*>()) {
        const bool tiled = qobject_cast<QLabel*>(child) != nullptr ||
                           qobject_cast<QCheckBox*>(child) != nullptr ||
                           qobject_cast<QAbstractSlider*>(child) != nullptr ||
                           (m_bTileComboBoxes && qobject_cast<QComboBox*>(child) != nullptr);
        if (!tiled) continue;
        QPalette palette = child->palette();
        palette.setBrush(QPalette::Window, m_tileBrush);
        child->setPalette(palette);
        child->setAutoFillBackground(true);
    }
}
