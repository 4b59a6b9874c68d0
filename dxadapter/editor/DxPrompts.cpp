// dxadapter/editor/DxPrompts.cpp — the hooks and their Qt defaults.
#include "DxPrompts.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>

namespace {
DxPrompts g_prompts;
}

void SetDxPrompts(DxPrompts prompts)
{
    g_prompts = std::move(prompts);
}

void DxShowMessage(QWidget* parent, const QString& text)
{
    if (g_prompts.message) return g_prompts.message(text);
    QMessageBox::information(parent, QString(), text, QMessageBox::Ok);
}

bool DxAskYesNo(QWidget* parent, const QString& caption, const QString& question)
{
    if (g_prompts.askYesNo) return g_prompts.askYesNo(caption, question);
    return QMessageBox::question(parent, caption, question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

bool DxInputBox(QWidget* parent, const QString& caption, const QString& prompt, QString* text)
{
    if (g_prompts.input) return g_prompts.input(caption, prompt, text);
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, *text, &ok);
    if (ok) *text = answer;
    return ok;
}

int ModalPopupChoice(const QStringList& captions, int current)
{
    if (g_prompts.popup) return g_prompts.popup(captions, current);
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
