// platform/controls/ListBoxEBX.h — CListBoxEBX, a list box whose items each carry their own
// background and text colours, text format and a dimmed state (the fast-edit history window).
// Each item owns an LBEBXITEMINFO record from insertion until the item goes. Colours are
// stored values 0x00BBGGRR; kLbEbxSystemColor stands for the desktop's window colour
// (background) or window-text colour (text). Formats are text-drawing flags (DrawTextFlags.h).
// Index rule of the getters and setters: -1 means the current selection; otherwise
// 0 <= index < count; an empty list has no valid index. Selection is not shown by colour; the
// item with the focus gets three nested focus frames.
#pragma once
#include <QListWidget>

inline constexpr int kLbEbxSystemColor = 17000000;  // beyond every RGB value (16777215)

struct LBEBXITEMINFO {
    int backColor = kLbEbxSystemColor;
    int textColor = kLbEbxSystemColor;
    int formatA = 0;  // text-drawing flags
    int formatB = 0;  // or-ed with formatA and the single-line flag
    int normal = 1;   // 0 = drawn dimmed
    int spare = 0;    // stored, not used
};

class CListBoxEBX : public QListWidget {
    Q_OBJECT
public:
    explicit CListBoxEBX(QWidget* parent = nullptr);

    // InsertItem at the end.
    int AddItem(const QString& text, int backColor, int textColor, int formatA, int formatB,
                int normal, int spare);
    // The new item's index; -1 when index < 0 or index > count (nothing added).
    int InsertItem(const QString& text, int index, int backColor, int textColor, int formatA,
                   int formatB, int normal, int spare);
    // The item's record (owned by the item), or null for an invalid index.
    LBEBXITEMINFO* GetItemRecord(int index = -1) const;
    // 1, or 0 for an invalid index or an item without a record; the whole list repaints.
    int SetItemBkColor(int color, int index = -1);
    int SetItemTextColor(int color, int index = -1);
    void DeleteAllItems();

    // Item height without the 6 pixels of margin; 0 measures the text "M" in the list's font.
    void SetItemHeight(int height);
    int MeasuredItemHeight() const;  // what each row gets, margin included

protected:
    void changeEvent(QEvent* event) override;

private:
    int ResolveIndex(int index) const;

    int m_nItemHeight = 0;  // pixels; 0 = from the font
};
