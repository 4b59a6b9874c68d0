// dxadapter/editor/DxPrompts.cpp — the hooks and their Qt defaults.
#include "DxPrompts.h"

#include "platform/ServiceSlot.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace {

ValueSlot<DxPrompts> g_prompts;

const DxPrompts& Prompts()
{
    return g_prompts.Get();
}

}  // namespace

DxPrompts SetDxPrompts(DxPrompts prompts)
{
    return g_prompts.Install(std::move(prompts));
}

void DxShowMessage(QWidget* parent, const QString& text)
{
    if (Prompts().message) return Prompts().message(text);
    QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
}

bool DxAskYesNo(QWidget* parent, const QString& caption, const QString& question)
{
    if (Prompts().askYesNo) return Prompts().askYesNo(caption, question);
    return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DxInputBox(QWidget* parent, const QString& caption, const QString& prompt, QString* text)
{
    if (Prompts().input) return Prompts().input(caption, prompt, text);
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *text, &ok);
    if (ok) *text = answer;
    return ok;
}

int ModalPopupChoice(const QStringList& captions, int current)
{
    if (Prompts().popup) return Prompts().popup(captions, current);
    QMenu menu;
    int number = 0;
    for (const QString& caption : captions) {
        if (caption == QLatin1String("-")) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(caption);
        action->setData(++number);
        action->setCheckable(number == current);
        action->setChecked(number == current);
    }
    QApplication::processEvents();
    QAction* chosen = menu.exec(QCursor::pos());
    QApplication::processEvents();
    return chosen ? chosen->data().toInt() : 0;
}
