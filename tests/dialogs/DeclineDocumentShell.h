// tests/dialogs/DeclineDocumentShell.h — the document's shell services for window tests that
// run the real program frame: a multi-document program with no progress or record window
// showing, whose file choosers are always cancelled (a test never waits on a chooser).
#pragma once
#include "document/DocumentShell.h"

#include <QString>

class DeclineDocumentShell final : public IDocumentShell {
public:
    bool IsSingleFileMode() override { return false; }
    bool IsAskSaveCutList() override { return false; }
    bool IsStatusProgressActive() override { return false; }
    bool IsRecordWindowOpen() override { return false; }
    bool ChooseOpenFile(QString&, const QString&, const QString&) override { return false; }
    bool ChooseSaveFile(QString&, const QString&, const QString&) override { return false; }
    bool ChooseMakeDestFile(QString&, bool&) override { return false; }
};
