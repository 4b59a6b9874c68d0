// dialogs/record/RecordLevelBar.h — the record window's widgets that paint meter state: a
// vertical level bar (the lit part from the bottom up to level / full scale, the unlit rest
// above, a white line at the hold level, all inset 2 pixels), a coloured box with centred text
// (the clip boxes and the state box) and the dB scale beside the bars. Setters store and call
// update(); paintEvent only paints.
#pragma once
#include "RecordMeters.h"

#include <QColor>
#include <QString>
#include <QWidget>

class CRecordLevelBar final : public QWidget {
public:
    explicit CRecordLevelBar(QWidget* parent = nullptr);

    void SetLevels(int level, int hold, int fullScale);
    int Level() const { return m_level; }
    int Hold() const { return m_hold; }
    // Pixel row of the hold line inside the widget (for tests); -1 when no hold shows.
    int HoldRow() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect BarRect() const;
    int m_level = 0;
    int m_hold = 0;
    int m_fullScale = 1;
};

class CRecordColorBox final : public QWidget {
public:
    explicit CRecordColorBox(QWidget* parent = nullptr);

    void SetColor(const QColor& color);
    void SetText(const QString& text);
    QColor Color() const { return m_color; }
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
    QString m_text;
};

class CRecordDbScale final : public QWidget {
public:
    explicit CRecordDbScale(QWidget* parent = nullptr);

    void SetFullScale(int fullScale);
    const std::vector<RecordMeters::DbLabel>& Labels() const { return m_labels; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RecordMeters::DbLabel> m_labels;
};
