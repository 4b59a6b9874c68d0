// dialogs/filter/EzForensicsWizard.cpp — the file-type wizard and its code.
#include "EzForensicsWizard.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kTypes = 5, kProblems = 8;
// clang-format off
const std::array<const char*, kTypes> kTypeNames = {
    "Single Talker", "Multiple Talkers", "Telephone or Radio", "Background Sounds",
    "Binaural Recording"};
const std::array<const char*, kProblems> kProblemNames = {
    "", " Hissy or Sibilant Noise", " Low Freq Rumbling", " Muffled or Muted", " Power Line Hum",
    " Buzz", " Steady Tones", " Variable Tones"};
// clang-format on

// A question over a column of radio buttons with ids 0, 1, ... in order.
QButtonGroup* AddRadioColumn(QWizardPage* page, const QString& question, const QStringList& names)
{
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(question, page));
    auto* group = new QButtonGroup(page);
    for (int i = 0; i < names.size(); ++i) {
        auto* radio = new QRadioButton(names[i], page);
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(0)->setChecked(true);
    return group;
}

}  // namespace

QString EzForensicsCode(int type, int problem)
{
    type = std::clamp(type, 0, kTypes - 1);
    problem = type == CEzF1::kBinaural ? 0 : std::clamp(problem, 0, kProblems - 1);
    return QStringLiteral("~%1%2_").arg(QChar(u'A' + type)).arg(problem);
}

bool ParseEzForensicsCode(const QString& code, int& type, int& problem)
{
    type = 0;
    problem = 1;
    if (code.size() != 4 || code[0] != u'~' || code[3] != u'_') return false;
    const int t = code[1].unicode() - u'A', p = code[2].unicode() - u'0';
    if (t < 0 || t >= kTypes || p < 0 || p >= kProblems) return false;
    type = t;
    problem = p;
    return true;
}

QString EzForensicsTypeText(const QString& code)
{
    int type = 0, problem = 0;
    ParseEzForensicsCode(code, type, problem);
    return QString::fromLatin1(kTypeNames[std::size_t(type)]) +
           QString::fromLatin1(kProblemNames[std::size_t(problem)]);
}

CEzF1::CEzF1(QWidget* parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Recording Type"));
    m_group = AddRadioColumn(
        this, QStringLiteral("What do you want to extract from this audio recording?"),
        {QStringLiteral("A Single Talker"), QStringLiteral("Multiple Talkers"),
         QStringLiteral("Telephone or 2-way radio communications"),
         QStringLiteral("Background Sounds"), QStringLiteral("Binaural Sound (2-Mic) Decoding")});
    // Binaural finishes here: the wizard's buttons follow the choice. QWizard decides between
    // Next and Finish only as it enters a page, so the page is entered again.
    connect(m_group, &QButtonGroup::idClicked, this, [this] {
        emit completeChanged();
        if (wizard() != nullptr && wizard()->currentPage() == this) wizard()->restart();
    });
}

int CEzF1::Value() const
{
    return std::max(m_group->checkedId(), 0);
}

void CEzF1::SetValue(int type)
{
    if (QAbstractButton* b = m_group->button(std::clamp(type, 0, kTypes - 1))) b->setChecked(true);
    emit completeChanged();
}

int CEzF1::nextId() const
{
    return Value() == kBinaural ? -1 : CEzForensicsWizard::kProblemPage;
}

CEzF2::CEzF2(QWidget* parent) : QWizardPage(parent)
{
    setTitle(QStringLiteral("Recording Problems"));
    m_group = AddRadioColumn(
        this, QStringLiteral("What is the best description of the problem with this recording?"),
        {QStringLiteral("Something Else Not Listed Here"),
         QStringLiteral("Hissy Sibilant high frequency noise"),
         QStringLiteral("Low Frequency Rumbling Noise"), QStringLiteral("Muffled or Muted Sound"),
         QStringLiteral("Power Line Hum"), QStringLiteral("Buzz"), QStringLiteral("Steady Tones"),
         QStringLiteral("Variable or Swept Frequency Tones")});
}

int CEzF2::Value() const
{
    return std::max(m_group->checkedId(), 0);
}

void CEzF2::SetValue(int problem)
{
    if (QAbstractButton* b = m_group->button(std::clamp(problem, 0, kProblems - 1)))
        b->setChecked(true);
}

CEzForensicsWizard::CEzForensicsWizard(const QString& code, QWidget* parent)
    : QWizard(parent), m_type(new CEzF1), m_problem(new CEzF2)
{
    setWindowTitle(QStringLiteral("File Type"));
    setPage(kTypePage, m_type);
    setPage(kProblemPage, m_problem);
    setStartId(kTypePage);
    int type = 0, problem = 0;
    ParseEzForensicsCode(code, type, problem);
    m_type->SetValue(type);
    m_problem->SetValue(problem);
}

QString CEzForensicsWizard::Code() const
{
    return EzForensicsCode(m_type->Value(), m_problem->Value());
}
