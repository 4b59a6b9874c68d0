// shell/CddbPrefs.cpp
#include "CddbPrefs.h"

#include "dialogs/rip/CddbServerListDlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

CCDDBPref::CCDDBPref(QWidget* parent)
    : CPreferencePage(QStringLiteral("CDDB Setup"), parent),
      m_server(new QLineEdit(this)),
      m_port(new QSpinBox(this)),
      m_cgi(new QLineEdit(this)),
      m_email(new QLineEdit(this)),
      m_useProxy(new QCheckBox(QStringLiteral("&Use Proxy Server"), this)),
      m_proxyServer(new QLineEdit(this)),
      m_proxyPort(new QSpinBox(this)),
      m_serverList(new QPushButton(QStringLiteral("&Get Server List"), this))
{
    for (QSpinBox* port : {m_port, m_proxyPort}) port->setRange(0, 65535);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("CDDB &Server"), m_server);
    form->addRow(QStringLiteral("Server &Port"), m_port);
    form->addRow(QStringLiteral("Server &CGI script path"), m_cgi);
    form->addRow(QStringLiteral("User &email"), m_email);
    form->addRow(m_useProxy);
    form->addRow(QStringLiteral("Pro&xy Server Address:"), m_proxyServer);
    form->addRow(QStringLiteral("Proxy port &number"), m_proxyPort);
    form->addRow(m_serverList);
    ToControls(CddbSettings::Read());

    connect(m_useProxy, &QCheckBox::clicked, this, [this] {
        EnableProxy();
        SetModified();
    });
    // Editing the CGI path alone does not mark the page changed.
    for (QLineEdit* edit : {m_server, m_email, m_proxyServer})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    for (QSpinBox* port : {m_port, m_proxyPort})
        connect(port, &QSpinBox::valueChanged, this, [this] { SetModified(); });
    connect(m_serverList, &QPushButton::clicked, this, &CCDDBPref::OnGetServerList);
}

void CCDDBPref::ToControls(const CddbSettings& s)
{
    const QSignalBlocker b1(m_port), b2(m_proxyPort);
    m_server->setText(s.server);
    m_port->setValue(s.port);
    m_cgi->setText(s.cgiPath);
    m_email->setText(s.email);
    m_useProxy->setChecked(s.useProxy);
    m_proxyServer->setText(s.proxyServer);
    m_proxyPort->setValue(s.proxyPort);
    EnableProxy();
}

CddbSettings CCDDBPref::FromControls() const
{
    CddbSettings s;
    s.server = m_server->text().trimmed();
    s.port = m_port->value();
    s.cgiPath = m_cgi->text().trimmed();
    s.email = m_email->text().trimmed();
    s.useProxy = m_useProxy->isChecked();
    s.proxyServer = m_proxyServer->text().trimmed();
    s.proxyPort = m_proxyPort->value();
    return s;
}

void CCDDBPref::EnableProxy()
{
    m_proxyServer->setEnabled(m_useProxy->isChecked());
    m_proxyPort->setEnabled(m_useProxy->isChecked());
}

bool CCDDBPref::OnApply()
{
    FromControls().Write();
    SetModified(false);
    return true;
}

void CCDDBPref::OnGetServerList()
{
    CCDDBServerListDlg dialog(FromControls(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    const QSignalBlocker block(m_port);
    m_port->setValue(dialog.Chosen().port);
    m_server->setText(dialog.Chosen().address);
    m_cgi->setText(dialog.Chosen().path);
    SetModified();
}
