// platform/controls/DirEdit.h — CDirEdit, the folder edit of the folder picker. It takes Enter
// for itself (the picker navigates instead of closing) and reports each character typed and
// each Delete after the edit has applied it, so that the picker can complete a folder name or
// show a folder named with a trailing '/'.
#pragma once
#include <QLineEdit>

class CDirEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CDirEdit(QWidget* parent = nullptr);

signals:
    void EnterPressed();
    // After the edit applied the key: typed is the character, or null for Delete.
    void Edited(QChar typed);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
