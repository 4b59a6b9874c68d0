// dialogs/edit/PasteMixDlg.cpp — the Paste Mix levels window.
#include "PasteMixDlg.h"

#include "EditLevelPercent.h"
#include "platform/controls/NumEdit.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {

QSlider* VerticalSlider(QWidget* parent)
{
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setMinimumHeight(120);
    return slider;
}

}  // namespace

CPasteMix::CPasteMix(QWidget* parent)
    : QDialog(parent),
      m_clipboard(new CNumEdit(this)),
      m_file(new CNumEdit(this)),
      m_clipboardSlider(VerticalSlider(this)),
      m_fileSlider(VerticalSlider(this))
{
    setWindowTitle(QStringLiteral("Paste Mix Levels"));
    auto* group = new QGroupBox(QStringLiteral("Mix Levels"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("File 1:Clipboard"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("File 2 (dB)"), group), 0, 1);
    grid->addWidget(m_clipboardSlider, 1, 0, Qt::AlignHCenter);
    grid->addWidget(m_fileSlider, 1, 1, Qt::AlignHCenter);
    grid->addWidget(m_clipboard, 2, 0);
    grid->addWidget(m_file, 2, 1);
    m_clipboard->AttachSlider(m_clipboardSlider, kMinTenths, kMaxTenths, 0, false, 10);
    m_file->AttachSlider(m_fileSlider, kMinTenths, kMaxTenths, 0, false, 10);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void CPasteMix::accept()
{
    m_nClipboardPercent = LevelPercentFromTenths(m_clipboard->GetValue());
    m_nFilePercent = LevelPercentFromTenths(m_file->GetValue());
    QDialog::accept();
}
