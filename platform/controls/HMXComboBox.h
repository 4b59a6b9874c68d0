// platform/controls/HMXComboBox.h — CHMXComboBox, the preset combo box of the filter dialogs:
// releasing Delete or Backspace on a drop-down list clears the selection (no entry, empty
// text). In an editable combo those keys edit the text instead, as they would in any edit box.
// Colours are the desktop's window and window-text colours.
#pragma once
#include <QComboBox>

class CHMXComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CHMXComboBox(QWidget* parent = nullptr);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};
