// dialogs/library/Progress3Dlg.cpp — the folder scan's progress window (see Progress3Dlg.h).
#include "Progress3Dlg.h"

#include "engine/RunGlobals.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/SubclassControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kProgress3WidthUnits = 310, kProgress3HeightUnits = 82;

// A long path has no spaces to wrap at: let it break after each '/' as well.
QString WrappablePath(QString text)
{
    return text.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
}

// The scan's view of one window; the window may have closed itself (Cancel) before the scan ends.
class Progress3Window final : public IFolderScanProgress {
public:
    explicit Progress3Window(QWidget* owner) : m_window(new CProgress3Dlg(owner)) {}
    // The scan's end is no Cancel: the window goes without raising g_bAbort.
    ~Progress3Window() override
    {
        if (!m_window) return;
        m_window->hide();
        m_window->deleteLater();
    }
    void SetFolder(const QString& text) override
    {
        if (m_window) m_window->SetFolder(text);
    }

private:
    QPointer<CProgress3Dlg> m_window;
};

}  // namespace

CProgress3Dlg::CProgress3Dlg(QWidget* owner) : QDialog(owner), m_folder(new QLabel(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Adding Audio Files"));
    SetControlId(m_folder, kFolderId);
    m_folder->setWordWrap(true);
    m_folder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_folder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_folder->setFixedHeight(2 * m_folder->fontMetrics().lineSpacing());  // two lines
    auto* second = new QLabel(this);
    SetControlId(second, kSecondTextId);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    SetControlId(cancel, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Finding Audio Files in directory:"), this));
    layout->addWidget(m_folder);
    layout->addWidget(second);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(DialogUnitsToPixels(fontMetrics(), kProgress3WidthUnits, kProgress3HeightUnits));

    connect(cancel, &QPushButton::clicked, this, &CProgress3Dlg::reject);
    show();  // a dialog with an owner opens centred over it
}

void CProgress3Dlg::SetFolder(const QString& text)
{
    m_strFolder = text;
    m_folder->setText(WrappablePath(text));
    m_folder->repaint();
}

void CProgress3Dlg::reject()
{
    g_bAbort = 1;
    QDialog::reject();  // closes the window, which deletes itself
}

FolderScanProgressFactory Progress3WindowFactory(QWidget* owner)
{
    QPointer<QWidget> guardedOwner(owner);
    return [guardedOwner]() -> std::unique_ptr<IFolderScanProgress> {
        return std::make_unique<Progress3Window>(guardedOwner.data());
    };
}
