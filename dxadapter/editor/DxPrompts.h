// dxadapter/editor/DxPrompts.h — the questions and messages of the library's windows: a plain
// message box with OK, a Yes/No question, an input box, and a popup menu at the mouse. Each
// goes to the hook set for it (tests set hooks), else to a Qt dialog. GUI thread only.
#pragma once
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct DxPrompts {
    std::function<void(const QString& text)> message;
    std::function<bool(const QString& caption, const QString& question)> askYesNo;
    // true with the text when confirmed
    std::function<bool(const QString& caption, const QString& prompt, QString* text)> input;
    // the number of the chosen entry from 1, 0 for none
    std::function<int(const QStringList& captions, int current)> popup;
};
DxPrompts SetDxPrompts(DxPrompts prompts);  // returns the prompts set before

void DxShowMessage(QWidget* parent, const QString& text);
bool DxAskYesNo(QWidget* parent, const QString& caption, const QString& question);
bool DxInputBox(QWidget* parent, const QString& caption, const QString& prompt, QString* text);
// Entries numbered from 1, "-" a separator; the one numbered `current` is checked.
int ModalPopupChoice(const QStringList& captions, int current);
