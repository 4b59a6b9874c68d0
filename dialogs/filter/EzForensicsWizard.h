// dialogs/filter/EzForensicsWizard.h — the "File Type" wizard of EZ Forensics and the file-type
// code it stands for. Page 1 ("Recording Type", CEzF1) asks what is to be extracted, page 2
// ("Recording Problems", CEzF2) what the problem is; Binaural Sound finishes at page 1. The code
// "~" + letter A..E (the recording type) + digit 0..7 (the problem) + "_" is also the name
// prefix of the presets made for that type.
#pragma once
#include <QString>
#include <QWizard>
#include <QWizardPage>

class QButtonGroup;

// The code of a type 0..4 and a problem 0..7 (each clamped); the Binaural type has no problem.
QString EzForensicsCode(int type, int problem);
// The type 0..4 and problem 0..7 a code carries; false (and A1) for a malformed code.
bool ParseEzForensicsCode(const QString& code, int& type, int& problem);
// What the window shows for a code: the type's name, then the problem's.
QString EzForensicsTypeText(const QString& code);

class CEzF1 final : public QWizardPage {
public:
    static constexpr int kBinaural = 4;
    explicit CEzF1(QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int type);
    int nextId() const override;  // none for Binaural: the wizard finishes here
    QButtonGroup* Group() const { return m_group; }

private:
    QButtonGroup* m_group;
};

class CEzF2 final : public QWizardPage {
public:
    explicit CEzF2(QWidget* parent = nullptr);
    int Value() const;
    void SetValue(int problem);
    QButtonGroup* Group() const { return m_group; }

private:
    QButtonGroup* m_group;
};

class CEzForensicsWizard final : public QWizard {
public:
    enum PageId { kTypePage = 0, kProblemPage = 1 };
    // Opens on the type page with both pages set from the code.
    explicit CEzForensicsWizard(const QString& code, QWidget* parent = nullptr);
    // The code chosen (meaningful once the wizard finished).
    QString Code() const;
    CEzF1* TypePage() const { return m_type; }
    CEzF2* ProblemPage() const { return m_problem; }

private:
    CEzF1* m_type;
    CEzF2* m_problem;
};
