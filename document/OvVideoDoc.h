// document/OvVideoDoc.h — COvVideoDoc, the video document: opens a video (or any media file)
// through its graph and answers the transport commands of the play toolbar and the video
// keys; the title shows the position while the graph is not running.
#pragma once
#include "devices/video/VideoGraphBase.h"
#include "platform/ui/UiDocument.h"

class COvVideoDoc : public UiDocument, public CDxVideoGraphBase {
public:
    COvVideoDoc();
    ~COvVideoDoc() override;

    // UiDocument
    bool OnOpenDocument(const QString& path) override;
    void OnCloseDocument() override;

    // The source name; while not running "%s [%lld]" with the position in 100 ns units.
    void UpdateTitle();
    static QString TitleText(const QString& name, bool running, int64_t position);

    // The key and button deltas (100 ns) of the seek commands.
    static constexpr int64_t kFrameStep = 400'000;      // 40 ms
    static constexpr int64_t kSecondStep = 10'000'000;  // 1 s
    static constexpr int64_t kPageStep = 100'000'000;   // 10 s

private:
    void RegisterCommands();
};
