// dialogs/rip/CddbServerListDlg.h — CCDDBServerListDlg, "Find FreeCDDB Servers": the HTTP sites of
// the configured server's list, one line each ("%s:  Port:%d   CGI:%s"); OK takes the selected
// one. When the list cannot be fetched the user is told (message 1468) and the dialog ends as
// cancelled without showing.
#pragma once
#include "discs/CddbClient.h"

#include <QDialog>

#include <vector>

class QListWidget;

class CCDDBServerListDlg final : public QDialog {
public:
    CCDDBServerListDlg(const CddbSettings& settings, QWidget* parent = nullptr);

    // Fetches the list, then runs the dialog; QDialog::Rejected at once when the fetch failed.
    int exec() override;
    void accept() override;  // refuses (message 1474) while no line is selected

    const CddbSite& Chosen() const { return m_chosen; }
    QListWidget* ServerList() const { return m_list; }

private:
    CddbSettings m_settings;
    std::vector<CddbSite> m_sites;
    CddbSite m_chosen;
    QListWidget* m_list;
};
