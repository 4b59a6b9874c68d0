// dialogs/rip/CdRipDialog.h — CCDRip, the modeless "CD Ripper" window: the drives, the tracks of
// the disc with editable names and their times, CDDB naming, ripping the chosen tracks to WAV or
// MP3 (a file per track, or one WAV with a marker per track and its peak file), playing tracks
// from the disc, and after a rip opening the files, the finish sound and a playlist in the tune
// library. Commands run on the GUI thread and pump messages while a worker reads (CdRipper.h).
// One window at a time, held in g_pCdRip, which the window clears when it is destroyed.
#pragma once
#include "CdRipCddbQuery.h"
#include "CdRipRunState.h"
#include "CdRipTrackNames.h"

#include "discs/CdAccess.h"
#include "discs/CdRipper.h"

#include "filters/widgets/FancyDialog.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CColoredListCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;

class CCDRip;
extern CCDRip* g_pCdRip;

class CCDRip final : public CFancyDialog {
public:
    static constexpr int kFirstTimerMs = 1000;  // timer 97
    static constexpr int kPollTimerMs = 3000;   // timer 90
    static constexpr int kRipOptionsPage = 6;
    static constexpr int kMp3SetupPage = 4;

    explicit CCDRip(QWidget* parent = nullptr);
    ~CCDRip() override;

    // Rips one track; see CCdRipper::RipTrack.
    QString RipTrack(const QString& path, int drive, int track);
    // Looks the disc up and renames the tracks; true when a match was found.
    bool CddbLookup();

    // The commands, as the buttons run them.
    void OnRip();
    void OnPlay();
    void OnResetNames();
    void OnBrowse();
    void OnClose();
    void ReadDisc();  // drive selection, the first timer
    void PollDisc();  // timer 90

    // What the window shows and holds (tests read it).
    CCdRipper& Ripper() { return m_ripper; }
    const std::vector<CdDriveInfo>& Drives() const { return m_drives; }
    const QStringList& RippedFiles() const { return m_rippedFiles; }
    const std::vector<QString>& CddbTitles() const { return m_names->CddbTitles(); }
    QString LastPlaylist() const { return m_lastPlaylist; }
    bool Busy() const { return m_run->Busy(); }
    bool DiscPresent() const { return m_bDiscPresent; }
    QString BasePath() const { return m_strBasePath; }
    void SetBasePath(const QString& path);

    QComboBox* DriveList() const { return m_drive; }
    QLineEdit* ArtistEdit() const { return m_artist; }
    QLineEdit* DiskTitleEdit() const { return m_diskTitle; }
    CColoredListCtrl* TrackList() const { return m_tracks; }
    QRadioButton* WaveRadio() const { return m_toWave; }
    QRadioButton* Mp3Radio() const { return m_toMp3; }
    QCheckBox* UseDiskNamesCheck() const { return m_useDiskNames; }
    QCheckBox* AutoLookupCheck() const { return m_autoLookup; }
    QCheckBox* OneFileCheck() const { return m_oneFile; }
    QCheckBox* RipAllCheck() const { return m_ripAll; }
    QLabel* StatusText() const { return m_status; }
    QLabel* TotalTimeText() const { return m_totalTime; }
    QLabel* DestinationText() const { return m_destination; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* RipButton() const { return m_ripButton; }
    QPushButton* PlayButton() const { return m_playButton; }
    QPushButton* CloseButton() const { return m_closeButton; }
    QPushButton* LookupButton() const { return m_lookupButton; }
    QPushButton* ResetNamesButton() const { return m_resetButton; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void BuildControls();
    void ConnectControls();
    void LoadSettings();
    static QString DefaultBasePath();
    void FillDrives();
    QString DriveSource() const;
    void SetStatus(const QString& text);
    QString TrackName(int track, const QString& title) const;
    bool PrepareFolder(QString& folder);
    void RipRows(const std::vector<int>& rows, const QString& folder);
    void FinishRip(bool cancelled);
    void WritePlaylist();
    void FinishClose();
    void OnFormatChosen(bool mp3);
    void OnAutoLookup(bool on);

    CCdRipper m_ripper;
    std::vector<CdDriveInfo> m_drives;
    CdToc m_toc;
    QString m_strBasePath;
    bool m_bRipToMp3 = false;
    std::unique_ptr<CdRipRunState> m_run;  // over m_progress and m_ripButton
    bool m_bDiscPresent = false;
    bool m_bHandleOpen = false;  // a table-of-contents read or lookup holds the drive
    CdRipCddbQuery m_cddb;
    bool m_bClosed = false;
    QString m_strGenre;
    QStringList m_rippedFiles;
    QString m_lastPlaylist;
    std::unique_ptr<CdRipTrackNames> m_names;  // the rows of m_tracks

    QComboBox* m_drive = nullptr;
    QLineEdit* m_artist = nullptr;
    QLineEdit* m_diskTitle = nullptr;
    CColoredListCtrl* m_tracks = nullptr;
    QRadioButton* m_toWave = nullptr;
    QRadioButton* m_toMp3 = nullptr;
    QButtonGroup* m_format = nullptr;
    QCheckBox* m_useDiskNames = nullptr;
    QCheckBox* m_autoLookup = nullptr;
    QCheckBox* m_oneFile = nullptr;
    QCheckBox* m_ripAll = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_totalTime = nullptr;
    QLabel* m_destination = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_lookupButton = nullptr;
    QPushButton* m_playButton = nullptr;
    QPushButton* m_mp3Button = nullptr;
    QPushButton* m_browseButton = nullptr;
    QPushButton* m_optionsButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QPushButton* m_ripButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QTimer* m_firstTimer = nullptr;
    QTimer* m_pollTimer = nullptr;
};
