// dialogs/edit/ChopFileDlg.cpp — the chop window.
#include "ChopFileDlg.h"

#include "platform/controls/DirDialog.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const char* const kSuffixTexts[] = {"Numeric Suffix:  File01, File02, File03, ...",
                                    "Letter suffix:  FileA, FileB, FileC, ...",
                                    "Use Marker Labels as file names."};
}  // namespace

CChopFileDlg::CChopFileDlg(QWidget* parent)
    : CFancyDialog(parent),
      m_source(new QLabel(this)),
      m_preserve(new QCheckBox(QStringLiteral("Preserve Original File"), this)),
      m_playList(new QCheckBox(QStringLiteral("Create Play List "), this)),
      m_open(new QCheckBox(QStringLiteral("Open Files After Chopping"), this)),
      m_baseName(new QLineEdit(this)),
      m_firstName(new QLineEdit(this)),
      m_folder(new QLineEdit(this)),
      m_browse(MakeButton(QStringLiteral("Browse..."))),
      m_chop(MakeButton(QStringLiteral("Chop")))
{
    setWindowTitle(QStringLiteral("Chop File Into Pieces (CD Prep)"));
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Source File:"), this), 0, 0);
    top->addWidget(m_source, 0, 1);
    top->addWidget(m_preserve, 1, 0, 1, 2);
    top->addWidget(m_playList, 2, 0, 1, 2);
    top->addWidget(m_open, 3, 0, 1, 2);
    top->addWidget(new QLabel(QStringLiteral("Base Name:"), this), 4, 0);
    top->addWidget(m_baseName, 4, 1);
    auto* naming = new QGroupBox(QStringLiteral("File Naming"), this);
    auto* radios = new QVBoxLayout(naming);
    for (int i = 0; i < 3; ++i) {
        m_suffix[i] = new QRadioButton(QString::fromLatin1(kSuffixTexts[i]), naming);
        radios->addWidget(m_suffix[i]);
        connect(m_suffix[i], &QRadioButton::clicked, this, [this] { FollowSuffixType(); });
    }
    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel(QStringLiteral("First File Name: "), naming));
    first->addWidget(m_firstName);
    radios->addLayout(first);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(m_browse);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    auto* cancel = MakeButton(QStringLiteral("Cancel"));
    m_chop->setDefault(true);
    connect(m_chop, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_chop);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(naming);
    layout->addWidget(new QLabel(QStringLiteral("Directory for resulting files:"), this));
    layout->addLayout(folderRow);
    layout->addLayout(buttons);
    m_folder->setMinimumWidth(320);
    InitSkin();
    FollowSuffixType();
}

void CChopFileDlg::SetChoice(const Choice& choice)
{
    m_source->setText(choice.sourceName);
    m_preserve->setChecked(choice.preserveOriginal);
    m_playList->setChecked(choice.createPlayList);
    m_open->setChecked(choice.openAfter);
    m_baseName->setText(choice.baseName);
    m_firstName->setText(choice.firstName);
    m_folder->setText(choice.folder);
    for (int i = 0; i < 3; ++i) m_suffix[i]->setChecked(i == choice.suffixType);
    FollowSuffixType();
}

int CChopFileDlg::SuffixType() const
{
    for (int i = 0; i < 3; ++i)
        if (m_suffix[i]->isChecked()) return i;
    return -1;
}

CChopFileDlg::Choice CChopFileDlg::GetChoice() const
{
    Choice choice;
    choice.sourceName = m_source->text();
    choice.preserveOriginal = m_preserve->isChecked();
    choice.createPlayList = m_playList->isChecked();
    choice.openAfter = m_open->isChecked();
    choice.baseName = m_baseName->text();
    choice.firstName = m_firstName->text();
    choice.folder = m_folder->text().trimmed();
    choice.suffixType = SuffixType();
    return choice;
}

void CChopFileDlg::FollowSuffixType()
{
    m_firstName->setEnabled(SuffixType() == 2);
}

void CChopFileDlg::OnBrowse()
{
    CDirDialog picker(m_folder->text().trimmed().isEmpty() ? QDir::homePath() : m_folder->text(),
                      QStringLiteral("Music files (*.wav;*.mp3)|*.wav;*.mp3|All Files (*.*)|*.*||"),
                      this);
    picker.setWindowTitle(LoadStringId(kStringChooseDirectory));
    if (picker.exec() != QDialog::Accepted) return;
    QString folder = picker.GetPath();
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    m_folder->setText(QDir::cleanPath(folder));
}
