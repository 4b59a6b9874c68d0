// platform/controls/Confirmation.cpp — the yes/no-to-all question.
#include "Confirmation.h"

#include "platform/ui/SubclassControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the question window from a table of five buttons, each of which closes the dialog with
// its own result code, so the value of exec() is the answer itself.
CConfirmation::CConfirmation(QWidget* parent) : QDialog(parent)
{
    m_pQuestion = new QLabel(this);
    m_pQuestion->setWordWrap(true);
    m_pQuestion->setMinimumWidth(380);
    SetControlId(m_pQuestion, kQuestionId);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    struct Button {
        const char* text;
        int id;
        int result;
    };
    // clang-format off
    const Button rows[] = {{"Yes", kYesId, kYes},        {"Yes to All", kYesToAllId, kYesToAll},
                           {"No", kNoId, kNo},           {"No To All", kNoToAllId, kNoToAll},
                           {"Cancel", kCancelId, kCancel}};
    // clang-format on
    for (const Button& row : rows) {
        auto* button = new QPushButton(QString::fromUtf8(row.text), this);
        SetControlId(button, row.id);
        // Yes answers the Enter key until the focus moves to another button.
        button->setDefault(row.id == kYesId);
        buttons->addWidget(button);
        // Copied for the lambda, which outlives the local table of rows.
        const int result = row.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pQuestion, 1);
    layout->addLayout(buttons);
}

void CConfirmation::SetMessage(const QString& question, const QString& caption)
{
    m_pQuestion->setText(question);
    setWindowTitle(caption);
}

void CConfirmation::reject()
{
    // Escape and closing the window arrive here; the base version would end with 0, which is not
    // one of the Result values.
    done(kCancel);
}
