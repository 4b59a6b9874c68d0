// platform/controls/Confirmation.h — CConfirmation, a yes/no question with the extra answers
// "Yes to All" and "No To All", for loops that overwrite or skip many items. exec() returns
// one of the Result values; Escape and Cancel give kCancel.
#pragma once
#include <QDialog>

class QLabel;

class CConfirmation : public QDialog {
    Q_OBJECT
public:
    // clang-format off
    enum Result { kYes = 6, kNo = 7, kCancel = 2, kYesToAll = 1025, kNoToAll = 1026 };
    enum ControlId { kYesId = 1, kCancelId = 2, kNoId = 1923, kNoToAllId = 1924,
                     kYesToAllId = 1925, kQuestionId = 1926 };
    // clang-format on

    explicit CConfirmation(QWidget* parent = nullptr);

    // The question shown and the caption of the window.
    void SetMessage(const QString& question, const QString& caption);

public slots:
    void reject() override;

private:
    QLabel* m_pQuestion = nullptr;
};
