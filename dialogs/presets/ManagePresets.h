// dialogs/presets/ManagePresets.h — CManagePresets, the modal "Manage Presets" window: the
// installed presets (one folder per filter section) beside a preset archive's, copied either way
// one preset, one folder or every folder at a time, by the buttons or by dragging, deleted on
// either side, with new and reopened archives; the last archive is remembered
// ("Wavor"/"LastPresetArchPath"). The overwrite question offers Yes to All and No To All,
// which hold while the window is open.
#pragma once
#include "PresetCopier.h"
#include "PresetTree.h"
#include "filters/widgets/FancyDialog.h"

#include <functional>

class QLabel;
class QPushButton;
class QTreeWidgetItem;

class CManagePresets final : public CFancyDialog {
    Q_OBJECT
public:
    explicit CManagePresets(QString presetRoot, QWidget* parent = nullptr);

    bool OpenArchive(const QString& path, bool quiet);
    void CloseArchive();
    bool NewArchive(const QString& path);
    // Copies the selected item of the focus tree to the other tree; every folder with all.
    void OnCopy();
    // Copies an item of one tree (a folder with its presets, or one preset) into the other, as a
    // drop of it there does: a folder asks Yes / Yes to All / No / No To All / Cancel for each
    // preset that exists, a single preset Yes or No. Without an open archive nothing is copied
    // (string 362). false after Cancel or without an archive.
    bool CopyItem(QTreeWidget* from, QTreeWidgetItem* item);
    void OnCopyAll();
    void OnDelete();
    // Which tree the buttons act on (the one that had the focus last).
    void SetFocusTree(QTreeWidget* tree);

    CPresetTree* InstalledTree() const { return m_installed; }
    CPresetTree* ArchiveTree() const { return m_archive; }
    QString ArchivePath() const { return m_archivePath; }
    // Tests answer the overwrite question here instead of the window.
    void SetAsk(CPresetCopier::Ask ask) { m_ask = std::move(ask); }

private:
    void Refill();
    void UpdateButtons();
    void SetArchivePath(const QString& path);
    CPresetCopier::Answer Ask(const QString& name, bool single);
    CPresetCopier::Direction DirectionFrom(const QTreeWidget* tree) const;
    CPresetCopier& Copier();

    QString m_root;
    QString m_archivePath;
    bool m_archiveOpen = false;
    CPresetTree* m_installed = nullptr;
    CPresetTree* m_archive = nullptr;
    QTreeWidget* m_focus = nullptr;
    QLabel* m_pathLabel = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_copyAll = nullptr;
    QPushButton* m_delete = nullptr;
    CPresetCopier::Ask m_ask;
    std::unique_ptr<CPresetCopier> m_copier;  // keeps Yes to All / No To All
};
