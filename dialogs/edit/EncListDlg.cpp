// dialogs/edit/EncListDlg.cpp — the WMA codec and quality window (see EncListDlg.h).
#include "EncListDlg.h"

#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/SubclassControl.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

CEncListDlg::CEncListDlg(const std::vector<CDSCodec>& codecs, const WmaChoice& choice,
                         QWidget* parent)
    : CFancyDialog(parent), m_codecs(codecs), m_choice(choice)
{
    setWindowTitle(QStringLiteral("Choose WMA codec and quality level"));
    auto* layout = new QVBoxLayout(this);
    auto* codecText = new QLabel(QStringLiteral("This is a list of the Windows Media Audio Codecs "
                                                "available on your system. \nPlease choose one"),
                                 this);
    m_codecList = new QComboBox(this);
    SetControlId(m_codecList, kIdCodecs);
    for (const CDSCodec& codec : m_codecs) m_codecList->addItem(codec.m_name);

    auto* typeBox = new QGroupBox(QStringLiteral("Format type to list"), this);
    auto* typeRow = new QHBoxLayout(typeBox);
    m_formatType = new QButtonGroup(this);
    const std::pair<int, const char*> radios[] = {{kIdCbr, "CBR formats"}, {kIdVbr, "VBR Formats"}};
    for (int value = 0; value < 2; ++value) {
        auto* radio = new QRadioButton(QString::fromLatin1(radios[value].second), typeBox);
        SetControlId(radio, radios[value].first);
        m_formatType->addButton(radio, value);
        typeRow->addWidget(radio);
    }
    m_formatType->button(m_choice.vbr != 0 ? 1 : 0)->setChecked(true);

    auto* formatText = new QLabel(
        QStringLiteral("This is the list of available compression formats. Please choose one"),
        this);
    m_formatList = new QListWidget(this);
    SetControlId(m_formatList, kIdFormats);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(ok, kIdOk);
    SetControlId(cancel, kIdCancel);
    ok->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    layout->addWidget(codecText);
    layout->addWidget(m_codecList);
    layout->addWidget(typeBox);
    layout->addWidget(formatText);
    layout->addWidget(m_formatList, 1);
    layout->addLayout(buttons);
    InitSkin();  // shades OK; Cancel has an id of its own
    SubclassButton(qobject_cast<QPushButton*>(FindControl(this, kIdCancel)));

    const bool known = m_choice.codec >= 0 && m_choice.codec < int(m_codecs.size());
    const int codec = known ? m_choice.codec : 0;
    m_codecList->setCurrentIndex(m_codecs.empty() ? -1 : codec);
    FillFormats(m_codecList->currentIndex());
    if (m_choice.format >= 0 && m_choice.format < m_formatList->count())
        m_formatList->setCurrentRow(m_choice.format);

    connect(static_cast<QPushButton*>(FindControl(this, kIdOk)), &QPushButton::clicked, this,
            &CEncListDlg::accept);
    connect(static_cast<QPushButton*>(FindControl(this, kIdCancel)), &QPushButton::clicked, this,
            &CEncListDlg::reject);
    connect(m_codecList, &QComboBox::currentIndexChanged, this,
            [this](int index) { FillFormats(index); });
    connect(m_formatType, &QButtonGroup::idClicked, this,
            [this] { FillFormats(m_codecList->currentIndex()); });
}

// The formats of a codec for the chosen format type. The WMA encoders here write constant bit
// rates only, so the variable-bit-rate list is empty.
void CEncListDlg::FillFormats(int codec)
{
    m_formatList->clear();
    if (codec < 0 || codec >= int(m_codecs.size()) || m_formatType->checkedId() != 0) return;
    for (const CDSCodecFormat& format : m_codecs[size_t(codec)].m_formats)
        m_formatList->addItem(format.Description());
}

void CEncListDlg::accept()
{
    if (m_formatList->currentRow() < 0) {
        ShowMessage(LoadStringId(kStringSelectCodecFormat), Msg::Ok);
        return;
    }
    m_choice.codec = m_codecList->currentIndex();
    m_choice.format = m_formatList->currentRow();
    m_choice.vbr = std::max(0, m_formatType->checkedId());
    CFancyDialog::accept();
}

void InstallWmaChooser()
{
    SetWmaChooser([](const std::vector<CDSCodec>& codecs, WmaChoice& choice) {
        CEncListDlg dialog(codecs, choice, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return false;
        choice = dialog.Choice();
        return true;
    });
}
