// filters/widgets/PresetNamePrompt.cpp — see PresetNamePrompt.h.
#include "PresetNamePrompt.h"

#include "PresetName.h"

#include <QApplication>

bool CPresetNamePrompt::AskPresetName(QString& name)
{
    CPresetName dialog(QApplication::activeWindow());
    dialog.m_strName = name;
    if (dialog.DoModal() != QDialog::Accepted) return false;
    name = dialog.m_strName;
    return true;
}
