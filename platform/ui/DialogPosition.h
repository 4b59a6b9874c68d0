// platform/ui/DialogPosition.h — remembers where a tool window was: its position (and, when asked,
// its size) in the window's own settings section, kept on the desktop when restored, and whether
// the window was open ("LastState") so that start-up can reopen it. Owns no window: each call
// takes the owner. Values, all integers: "LastXPos", "LastYPos" (top-left of the window frame,
// screen pixels), "LastWidth", "LastHeight" (size of the window's contents, pixels, only with
// remember size: the frame is unknown before a window is first shown), "LastState" (1 open,
// 0 closed).
#pragma once
#include <QRect>
#include <QString>

class QWidget;

class CDialogPosition {
public:
    // Owners usually pass an empty section here and name the real one to Restore.
    explicit CDialogPosition(const QString& section = QString());
    virtual ~CDialogPosition();

    // Places the owner where it was last saved (centred on the desktop when nothing is stored),
    // pulled back onto the desktop, and writes "LastState" = 1. An empty section does nothing;
    // a null owner only takes the section.
    void Restore(QWidget* owner, const QString& section);
    // Stores the owner's position (and size); nothing when it is hidden or no section is set.
    void Save(QWidget* owner);
    // Writes "LastState" = 0; true when written.
    bool MarkClosed();

    // Whether the window of that section was left open; false when nothing is stored.
    static bool WasLeftOpen(const QString& section);
    // Stores whether the window of that section is open; true when written.
    static bool StoreLeftOpen(const QString& section, bool open);

    // The rectangle Restore gives a window whose rectangle is `current` (frame top-left, content
    // size), from the stored values and the desktop (screen coordinates, right/bottom exclusive).
    QRect PlacedRect(const QRect& current, const QRect& desktop) const;

    // The desktop rectangle used by Restore: the primary screen; empty when there is none.
    static QRect DesktopRect();
    // Height of a title-bar button, pixels: a window stored above the desktop is put this far
    // down twice, plus 5, so its title bar can be reached.
    static int CaptionButtonHeight();

    // Set true before Restore when the owner is resizable: its size is then kept as well.
    bool m_bRememberSize = false;

private:
    QString m_strSection;
};
