// dialogs/rip/CddbServerListDlg.cpp
#include "CddbServerListDlg.h"

#include "discs/CddbWorker.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Lets the user pick one server from a fetched list. exec fetches the sites before the dialog
// shows and adds one line per site in the order of m_sites, so a row number is also an index into
// it. accept copies the chosen site, which callers read through Chosen after an accepted exec.
CCDDBServerListDlg::CCDDBServerListDlg(const CddbSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_list(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Find FreeCDDB Servers"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Available FreeCDDB servers:"), this));
    layout->addWidget(m_list);
    layout->addWidget(
        new QLabel(QStringLiteral("Select a server that is physically close to you"), this));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int CCDDBServerListDlg::exec()
{
    QString error;
    bool fetched = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The work fills m_sites, error and fetched by reference, and fetched is tested right
    // afterwards, so the call must not return before the work is done.
    RunCddbWork([&] { fetched = CddbServerList(m_settings, m_sites, error); });
    QApplication::restoreOverrideCursor();
    if (!fetched) {
        ShowMessageId(kStringNoCddbServerList);
        return QDialog::Rejected;
    }
    for (const CddbSite& site : m_sites)
        m_list->addItem(QStringLiteral("%1:  Port:%2   CGI:%3")
                            .arg(site.address)
                            .arg(site.port)
                            .arg(site.path));
    return QDialog::exec();
}

void CCDDBServerListDlg::accept()
{
    const int row = m_list->currentRow();
    // A list can have a current row that is not selected, so the selection is checked as well as
    // the index.
    if (row < 0 || row >= int(m_sites.size()) || !m_list->item(row)->isSelected()) {
        ShowMessageId(kStringNoServerChosen, Msg::Ok | Msg::IconWarning);
        return;
    }
    m_chosen = m_sites[size_t(row)];
    QDialog::accept();
}
