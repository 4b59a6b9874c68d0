// platform/ui/DialogPosition.cpp — the restore rule: a stored value missing means "centred"; a
// position left of or above the desktop is moved onto it, then the right and bottom edges are
// pulled in (last, so a window larger than the desktop keeps its right/bottom edge visible).
#include "DialogPosition.h"

#include "TitleBarWidth.h"

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileWriteBatch.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kXPos = "LastXPos";
constexpr const char* kYPos = "LastYPos";
constexpr const char* kWidth = "LastWidth";
constexpr const char* kHeight = "LastHeight";
constexpr const char* kState = "LastState";
constexpr int kMinStoredSize = 10;  // pixels; smaller stored sizes are ignored

// A stored dimension, or the current one when missing or below the minimum.
int StoredSize(const QString& section, const char* entry, int current)
{
    const int stored = GetProfileInt(section, entry, current);
    return stored < kMinStoredSize ? current : stored;
}

// The window's rectangle in screen coordinates: the top-left of its frame and the size of its
// contents. The frame's own size is left out because a window not yet shown has none here, and
// counting it would grow the window by the frame at every restore.
QRect WindowScreenRect(const QWidget* owner)
{
    QPoint topLeft = owner->pos();
    if (!owner->isWindow() && owner->parentWidget())
        topLeft = owner->parentWidget()->mapToGlobal(topLeft);
    return QRect(topLeft, owner->size());
}

// Moves and sizes the window so that its rectangle becomes `rect` (screen coordinates).
void MoveWindowRect(QWidget* owner, const QRect& rect)
{
    QPoint topLeft = rect.topLeft();
    if (!owner->isWindow() && owner->parentWidget())
        topLeft = owner->parentWidget()->mapFromGlobal(topLeft);
    owner->resize(rect.size());
    owner->move(topLeft);
}

// The size a window not shown yet opens at: the size it was given (or, when none, the toolkit's
// default grown to the size its layout asks for), at least what its controls need and as wide
// as its title.
QSize OpeningSize(const QWidget& owner)
{
    QSize size = owner.size();
    if (!owner.testAttribute(Qt::WA_Resized)) size = size.expandedTo(owner.sizeHint());
    size = size.expandedTo(owner.minimumSizeHint()).expandedTo(owner.minimumSize());
    size.setWidth(std::max(size.width(), TitleBarWidth(owner)));
    return size.boundedTo(owner.maximumSize());
}

}  // namespace

CDialogPosition::CDialogPosition(const QString& section) : m_strSection(section) {}

CDialogPosition::~CDialogPosition() = default;

QRect CDialogPosition::DesktopRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

int CDialogPosition::CaptionButtonHeight()
{
    const QStyle* style = QApplication::style();
    return style ? style->pixelMetric(QStyle::PM_TitleBarButtonSize) : 0;
}

QRect CDialogPosition::PlacedRect(const QRect& current, const QRect& desktop) const
{
    int w = current.width();
    int h = current.height();
    if (m_bRememberSize) {
        h = StoredSize(m_strSection, kHeight, h);
        w = StoredSize(m_strSection, kWidth, w);
    }
    if (desktop.isEmpty()) {
        // No screen to measure: keep the stored position as it is.
        const int x = GetProfileInt(m_strSection, kXPos, current.x());
        return QRect(x, GetProfileInt(m_strSection, kYPos, current.y()), w, h);
    }
    const int left = desktop.x();
    const int top = desktop.y();
    const int right = desktop.x() + desktop.width();
    const int bottom = desktop.y() + desktop.height();

    int x = GetProfileInt(m_strSection, kXPos, left + ((right - left) / 2 - w / 2));
    if (x < left) x = left;
    if (x + w > right) x = right - w;

    int y = GetProfileInt(m_strSection, kYPos, top + ((bottom - top) / 2 - h / 2));
    if (y < top) y = top + 2 * CaptionButtonHeight() + 5;
    if (y + h > bottom) y = bottom - h;
    return QRect(x, y, w, h);
}

void CDialogPosition::Restore(QWidget* owner, const QString& section)
{
    m_strSection = section;
    if (m_strSection.isEmpty() || !owner) return;
    // A window not shown yet has its laid-out size only from its first showing on: place it by
    // the size its controls and title need, so that it does not grow past the screen's edge
    // when shown.
    QRect current = WindowScreenRect(owner);
    if (!owner->isVisible()) current.setSize(OpeningSize(*owner));
    MoveWindowRect(owner, PlacedRect(current, DesktopRect()));
    StoreLeftOpen(m_strSection, true);
}

void CDialogPosition::Save(QWidget* owner)
{
    if (!owner || !owner->isVisible() || m_strSection.isEmpty()) return;
    const QRect outer = WindowScreenRect(owner);
    const ProfileWriteBatch batch;  // the position and size: one write of the settings file
    WriteProfileInt(m_strSection, kXPos, outer.x());
    WriteProfileInt(m_strSection, kYPos, outer.y());
    if (m_bRememberSize) {
        WriteProfileInt(m_strSection, kHeight, outer.height());
        WriteProfileInt(m_strSection, kWidth, outer.width());
    }
}

bool CDialogPosition::MarkClosed()
{
    if (m_strSection.isEmpty()) return false;
    return StoreLeftOpen(m_strSection, false);
}

bool CDialogPosition::WasLeftOpen(const QString& section)
{
    return GetProfileInt(section, kState, 0) != 0;
}

bool CDialogPosition::StoreLeftOpen(const QString& section, bool open)
{
    return WriteProfileInt(section, kState, open ? 1 : 0);
}
