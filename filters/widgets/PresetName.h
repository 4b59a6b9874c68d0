// filters/widgets/PresetName.h — the modal "Preset Name" dialog of every Save As: one edit
// field (at most 128 characters) for the name. OK refuses names with a character that cannot
// stand in a file name (\ " / : *) or names made of dots only, with message 356, and stays open;
// an empty name is accepted here (the callers refuse it).
#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;

class CPresetName final : public QDialog {
public:
    static constexpr int kMaxNameLength = 128;
    explicit CPresetName(QWidget* parent = nullptr);

    // Shows the dialog with m_strName in the field; on OK m_strName holds the name.
    int DoModal();
    void accept() override;  // OK

    // Whether the dialog lets the name through.
    static bool IsAcceptableName(const QString& name);

    QString m_strName;

private:
    QLineEdit* m_edit = nullptr;
};
