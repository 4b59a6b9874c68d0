// shell/AppDocumentServices.h — the application's answers to the audio document's questions
// (document/DocumentServices.h): the fast-edit settings and the status progress from the
// application object, the file dialogs as the default has them, and whether the record window
// (g_pRecordDlg) is open.
#pragma once
#include "document/DocumentServices.h"

class CWavorApp;

class CAppDocumentServices final : public DefaultDocumentServices {
public:
    explicit CAppDocumentServices(CWavorApp& app) : m_app(app) {}

    bool IsSingleFileMode() override;
    bool IsAskSaveCutList() override;
    bool IsStatusProgressActive() override;
    bool IsRecordWindowOpen() override;
    bool HasActiveFilterWindow() override;
    void PreviewActiveFilterWindow() override;
    void OpenProgressDlg(int begin, int end, const QString& text) override;
    void SetProgressDlgPos(int position) override;
    void CloseProgressDlg() override;

private:
    CWavorApp& m_app;
};
