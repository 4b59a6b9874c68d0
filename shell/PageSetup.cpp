// shell/PageSetup.cpp — the page setup dialog.
#include "PageSetup.h"

#include "PrefsControls.h"
#include "WavorApp.h"

#include "engine/ShellServices.h"
#include "platform/messages/MessageBox.h"
#include "platform/text/TypedNumber.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Moves the page setup between the settings, a plain PageSetupValues and the widgets. Read fills
// such a set from the settings, ToControls and FromControls carry it into and out of the dialog,
// and Validate and Apply work on the set alone. On OK, accept runs FromControls, Validate and
// Apply in that order. Margins stay text until Apply parses them again without looking at the
// outcome, so a set must pass Validate before it is applied.
bool ValidMargin(const QString& text)
{
    bool ok = false;
    const double value = ReadTypedNumber(text, &ok);
    // Both ends belong to the range: 0 and 100 pass, 100.5 is refused. A NaN would fail the
    // comparisons and be refused too.
    return ok && value >= 0.0 && value <= CPageSetup::kMaxMargin;
}

}  // namespace

CPageSetup::CPageSetup(CWavorApp& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    auto* layout = new QVBoxLayout(this);
    m_fileInfo = MakeCheck(this, 1814, "&Include file information");
    m_source = MakeCheck(this, 1815, "&Print Source Waveform");
    m_dest = MakeCheck(this, 1560, "Print &Destination Waveform or Spectrograph");
    for (QCheckBox* box : {m_fileInfo, m_source, m_dest}) layout->addWidget(box);
    m_title = MakeEdit(this, 1816);
    auto* titleForm = new QFormLayout;
    titleForm->addRow(QStringLiteral("Page &Title"), m_title);
    layout->addLayout(titleForm);
    auto* margins = new QGroupBox(QStringLiteral("Margins"), this);
    auto* form = new QFormLayout(margins);
    m_left = MakeEdit(margins, 1644);
    m_right = MakeEdit(margins, 1677);
    m_top = MakeEdit(margins, 1696);
    m_bottom = MakeEdit(margins, 1701);
    form->addRow(QStringLiteral("&Left"), m_left);
    form->addRow(QStringLiteral("&Right"), m_right);
    form->addRow(QStringLiteral("T&op"), m_top);
    form->addRow(QStringLiteral("&Bottom"), m_bottom);
    layout->addWidget(margins);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    // Comes after all the widgets are made, because ToControls writes through each of the control
    // pointers.
    ToControls(Read(app));
    connect(buttons, &QDialogButtonBox::accepted, this, &CPageSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

PageSetupValues CPageSetup::Read(const CWavorApp&)
{
    using namespace settings;
    PageSetupValues v;
    v.left = RealText(kLeftMargin.Read());
    v.right = RealText(kRightMargin.Read());
    v.top = RealText(kTopMargin.Read());
    v.bottom = RealText(kBottomMargin.Read());
    const int flags = kPrintInfoFlags.Read();
    // Each mask result turns into a bool, nonzero being true: stored flags of 5 tick fileInfo and
    // dest and leave source clear.
    v.fileInfo = flags & 1;
    v.source = flags & 2;
    v.dest = flags & 4;
    v.title = settings::kPageTitle.Read();
    return v;
}

QString CPageSetup::Validate(const PageSetupValues& v)
{
    // The first margin that fails ends the check, and the message gives the range but not which
    // margin it was.
    for (const QString* margin : {&v.left, &v.right, &v.top, &v.bottom})
        if (!ValidMargin(*margin)) return NumberRangeMessage(0, kMaxMargin);
    // size() counts UTF-16 units, so a character outside the basic plane counts as two; 80 units
    // pass, 81 are refused.
    if (v.title.size() > kMaxTitleChars)
        return QStringLiteral("Enter no more than %1 characters.").arg(kMaxTitleChars);
    return QString();
}

void CPageSetup::Apply(const PageSetupValues& v, CWavorApp&)
{
    using namespace settings;
    kLeftMargin.Write(ReadTypedNumber(v.left));
    kTopMargin.Write(ReadTypedNumber(v.top));
    kBottomMargin.Write(ReadTypedNumber(v.bottom));
    kRightMargin.Write(ReadTypedNumber(v.right));
    kPageTitle.Write(v.title);
    // The reverse of Read: fileInfo and dest alone give 1 | 4 = 5. The value is built from
    // nothing, so a new flag needs its bit both here and in Read.
    kPrintInfoFlags.Write((v.fileInfo ? 1 : 0) | (v.source ? 2 : 0) | (v.dest ? 4 : 0));
}

PageSetupValues CPageSetup::FromControls() const
{
    // The values are matched by position, so this order must follow the members of
    // PageSetupValues; two swapped margins would still compile.
    return {m_left->text(),          m_right->text(),       m_top->text(),       m_bottom->text(),
            m_fileInfo->isChecked(), m_source->isChecked(), m_dest->isChecked(), m_title->text()};
}

void CPageSetup::ToControls(const PageSetupValues& v)
{
    m_left->setText(v.left);
    m_right->setText(v.right);
    m_top->setText(v.top);
    m_bottom->setText(v.bottom);
    m_fileInfo->setChecked(v.fileInfo);
    m_source->setChecked(v.source);
    m_dest->setChecked(v.dest);
    m_title->setText(v.title);
}

void CPageSetup::accept()
{
    const PageSetupValues values = FromControls();
    // A refusal returns before Apply, so nothing is stored and the dialog stays open with the text
    // as typed.
    if (const QString refusal = Validate(values); !refusal.isEmpty()) {
        ShowMessage(refusal, Msg::Ok | Msg::IconWarning);
        return;
    }
    Apply(values, m_app);
    QDialog::accept();
}
