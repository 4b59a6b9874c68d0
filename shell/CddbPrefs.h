// shell/CddbPrefs.h — CCDDBPref, the "CDDB Setup" page of the Preferences sheet: the CDDB
// server, port, CGI path, user e-mail and the HTTP proxy (section "CDDB"); "Get Server List"
// fills the server, port and path from the server's own list.
#pragma once
#include "PreferencePage.h"

#include "discs/CddbClient.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CCDDBPref final : public CPreferencePage {
public:
    static constexpr int kPageIndex = 5;  // its place in the Preferences sheet

    explicit CCDDBPref(QWidget* parent = nullptr);

    // CPreferencePage
    bool OnApply() override;

    CddbSettings FromControls() const;
    void ToControls(const CddbSettings& settings);
    void OnGetServerList();

    QLineEdit* ServerEdit() const { return m_server; }
    QSpinBox* PortEdit() const { return m_port; }
    QLineEdit* CgiEdit() const { return m_cgi; }
    QLineEdit* EmailEdit() const { return m_email; }
    QCheckBox* ProxyCheck() const { return m_useProxy; }
    QLineEdit* ProxyServerEdit() const { return m_proxyServer; }
    QSpinBox* ProxyPortEdit() const { return m_proxyPort; }
    QPushButton* ServerListButton() const { return m_serverList; }

private:
    void EnableProxy();

    QLineEdit* m_server;
    QSpinBox* m_port;
    QLineEdit* m_cgi;
    QLineEdit* m_email;
    QCheckBox* m_useProxy;
    QLineEdit* m_proxyServer;
    QSpinBox* m_proxyPort;
    QPushButton* m_serverList;
};
