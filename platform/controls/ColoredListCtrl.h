// platform/controls/ColoredListCtrl.h — CColoredListCtrl, a report list (rows of columns under
// a header) striped in two row colours that follow the desktop's highlight colour, chosen anew
// at each paint; rows are written in black. The stripes go on below the last item.
#pragma once
#include <QColor>
#include <QTreeWidget>

struct ListStripeColors {
    QColor even;  // rows 0, 2, 4 ...
    QColor odd;
    bool operator==(const ListStripeColors&) const = default;
};
// The stripes for a highlight colour: two known desktop schemes, else a blue-green pair.
ListStripeColors StripeColorsFor(const QColor& highlight);

class CColoredListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CColoredListCtrl(QWidget* parent = nullptr);

    ListStripeColors CurrentStripes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
};
