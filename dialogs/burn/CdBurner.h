// dialogs/burn/CdBurner.h — CCdBurner, the modeless "CD Burner" window: up to 100 audio files as
// CD tracks, the recorders in a combo, the space bar and total time, and the burn. Burn checks
// the drive, converts every track to CD audio on the GUI thread (its progress dialog's Cancel
// stops that) and starts the burning thread, which reports back through queued calls. The
// window refuses to close while it converts; while a burn runs, closing it or the program's
// main window asks whether to stop the burn, and goes only once its thread has ended.
#pragma once
#include "BurnerWindow.h"
#include "discs/burn/AudioBurn.h"
#include "platform/controls/DrgListCtrl.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class CEzProject;

class CCdBurner : public CBurnerWindow {
    Q_OBJECT
public:
    static constexpr int kMaxTracks = 100;
    static constexpr int64_t kDefaultCapacityFrames = 297'619;  // 700,000,000 bytes
    enum Column { kName = 0, kLength, kDate, kPath, kArtist };

    // layer: the recorders (libburn's when null, which the program passes).
    explicit CCdBurner(QWidget* parent = nullptr, IDiscRecorderLayer* layer = nullptr);
    ~CCdBurner() override;

    // Adds one row when fewer than 100 rows exist and the path is an existing file whose
    // information reads. The row shows the caller's title, else the title of the file's tags,
    // else its name.
    bool AddTrackFile(const QString& path, const QString& title, const QString& artist);
    // Every row (or the selected rows) of a library view: path, title, artist, album per track.
    struct LibraryTrack {
        QString path, title, artist, album;
    };
    void AddLibraryTracks(const std::vector<LibraryTrack>& tracks);
    void SetCdText(const QString& performer, const QString& title);
    QString CdTextPerformer() const { return m_cdTextPerformer; }
    QString CdTextTitle() const { return m_cdTextTitle; }

    bool LoadListFile(const QString& path);  // a wave list or an M3U list
    bool LoadXmlPlaylist(const QString& path);
    bool OpenPlaylistFile(const QString& path);  // by extension

    bool OnBurn();         // command 1
    void OnRemove();       // 1052 / 33066
    void OnSelectAll();    // 33067
    void OnBurnOptions();  // 3807
    void OnPlayTrack();    // 1048 / 33065
    void RefreshDiscInfo();
    void UpdateTotals();
    // Moves row `from` before row `to` (to == rows: to the end), as a drag does.
    void MoveRow(int from, int to);

    int RowCount() const;
    QString RowText(int row, int column) const;
    int64_t TotalFrames() const { return m_totalFrames; }
    int64_t CapacityFrames() const { return m_capacityFrames; }
    QString TotalTimeText() const;
    int SpaceBarPosition() const;
    bool IsConverting() const { return m_converting; }
    const QStringList& TempFiles() const { return m_temps; }
    QTreeWidget* TrackList() const { return m_list; }
    // CBurnerWindow; burnFinished says 0 after a completed burn, 1 after a failure or a cancel.
    bool BurnThreadRunning() const override { return m_burnThread.joinable(); }

    // Project file the burn project is saved to after edits (empty: nothing is written).
    QString m_projectPath;

private:
    class WindowReport;
    // CBurnerWindow
    void OnDriveListReady(std::vector<CDDVDINFO>* drives) override;
    void CancelBurn() override;
    void StopBurnAndWait() override;
    bool CloseRefused() const override { return m_converting; }  // it runs on this stack
    void PrepareClose() override;

    void BuildControls();
    // A row of the target combo chosen: a recorder, or "Image file…" (which asks for the file).
    void OnTargetChosen(int row);
    void OnTimer();
    void OnAddTracks();
    void OnOpenPlaylist();
    void RebuildProject();
    bool InsertTrackRow(const QString& path, int row, const QString& title, const QString& artist);
    static int64_t FramesOfSeconds(double seconds);
    bool CheckDrive(CDDVDINFO& drive);
    bool ConvertTracks(std::vector<AUDIOCDTRACK>& tracks);
    void StartBurnThread(AudioBurnJob job);
    void DeleteTemps();
    // Messages 0x504, 0x505, 0x506 from the burning thread (GUI thread).
    void OnBurnFinished(int failed);
    void OnReadyToWrite(const std::shared_ptr<BurnEvent>& event);
    void OnBurnStatus(int kind, const QString& text, int param);

    std::unique_ptr<IDiscRecorderLayer> m_ownLayer;
    std::unique_ptr<IDiscRecorderLayer> m_imageLayer;  // the recorders and cue/bin images
    IDiscRecorderLayer& m_layer;
    std::mutex m_burnLock;  // guards the job while it is filled and copied
    std::thread m_burnThread;
    std::shared_ptr<WindowReport>
        m_report;  // shared: its type is complete only in the burn source file
    QString m_cdTextPerformer = QStringLiteral("Artist");
    QString m_cdTextTitle = QStringLiteral("Album");
    QStringList m_temps;
    int64_t m_totalFrames = 0;
    int64_t m_capacityFrames = kDefaultCapacityFrames;
    bool m_converting = false;

    // Tracks dragged from the tune library arrive through the list's drop sink.
    class LibraryDropSink final : public ITrackDropSink {
    public:
        explicit LibraryDropSink(CCdBurner& burner) : m_burner(burner) {}
        void AddTrackFile(const QString& path, const QString& title, const QString& artist) override
        {
            m_burner.AddTrackFile(path, title, artist);
        }
        void SetCdTextPerformer(const QString& performer) override
        {
            m_burner.SetCdText(performer, m_burner.m_cdTextTitle);
        }
        void SetCdTextTitle(const QString& title) override
        {
            m_burner.SetCdText(m_burner.m_cdTextPerformer, title);
        }

    private:
        CCdBurner& m_burner;
    };
    LibraryDropSink m_dropSink{*this};
    CDrgListCtrl* m_list = nullptr;
    QProgressBar* m_spaceBar = nullptr;
    QLabel* m_totalText = nullptr;
    QPushButton* m_playButton = nullptr;
    QTimer* m_refreshTimer = nullptr;
};

// The open audio CD burner window, or null.
extern CCdBurner* g_pCdBurner;
// The program's one burn project.
CEzProject& TheBurnProject();
