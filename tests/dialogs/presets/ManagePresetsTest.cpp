// tests/dialogs/presets/ManagePresetsTest.cpp — the preset manager window: a new archive takes a
// folder copied from the installed tree, the overwrite question (answered here) keeps Yes to All
// for the window's life, the copy back into the installed tree, deleting on either side, the
// archive remembered for the next opening, and items dragged from one tree onto the other.
#include "dialogs/presets/ManagePresets.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTreeWidget>

namespace {

void WritePreset(const QString& root, const QString& section, const QString& name,
                 const QByteArray& bytes)
{
    QDir().mkpath(root + "/" + section);
    QFile file(root + "/" + section + "/" + name + ".pst");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Children(QTreeWidget* tree, const QString& folder)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(0) != folder) continue;
        for (int k = 0; k < item->childCount(); ++k) names << item->child(k)->text(0);
    }
    return names;
}

void Select(QTreeWidget* tree, const QString& folder, const QString& name = QString())
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(0) != folder) continue;
        if (name.isEmpty()) tree->setCurrentItem(item);
        for (int k = 0; k < item->childCount(); ++k)
            if (item->child(k)->text(0) == name) tree->setCurrentItem(item->child(k));
    }
}

QTreeWidgetItem* Find(QTreeWidget* tree, const QString& folder, const QString& name = QString())
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->text(0) != folder) continue;
        if (name.isEmpty()) return item;
        for (int k = 0; k < item->childCount(); ++k)
            if (item->child(k)->text(0) == name) return item->child(k);
    }
    return nullptr;
}

// Drops what a drag of the item carries onto a tree, as the mouse's drop does, and lets the copy
// run.
void DropOnto(CPresetTree* from, QTreeWidgetItem* item, CPresetTree* onto)
{
    ASSERT_NE(item, nullptr);
    const std::unique_ptr<QMimeData> data(from->DragData(item));
    onto->TakeDrop(data.get());
    QCoreApplication::processEvents();
}

}  // namespace

TEST(ManagePresets, CopiesBothWaysAndRemembersTheArchive)
{
    const QString root = TestFolder() + "/presets", archive = TestFolder() + "/mine.zip";
    WritePreset(root, "Reverb", "Hall", "hall");
    WritePreset(root, "Reverb", "_@mf_stage", "hidden");
    WritePreset(root, "Echo", "Slap", "slap");
    int asked = 0;
    {
        CManagePresets window(root);
        window.SetAsk([&](const QString&, bool) {
            ++asked;
            return CPresetCopier::Answer::kYesToAll;
        });
        EXPECT_EQ(Children(window.InstalledTree(), "Reverb"), QStringList{"Hall"});
        ASSERT_TRUE(window.NewArchive(archive));
        window.SetFocusTree(window.InstalledTree());
        Select(window.InstalledTree(), "Reverb");
        window.OnCopy();
        EXPECT_EQ(Children(window.ArchiveTree(), "Reverb"), QStringList{"Hall"});
        window.OnCopyAll();  // Hall exists: asked once, Yes to All
        window.OnCopyAll();  // not asked again
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Children(window.ArchiveTree(), "Echo"), QStringList{"Slap"});
        // Deleted from the installed tree, then copied back from the archive.
        Select(window.InstalledTree(), "Echo", "Slap");
        window.OnDelete();
        EXPECT_TRUE(Children(window.InstalledTree(), "Echo").isEmpty());
        window.SetFocusTree(window.ArchiveTree());
        Select(window.ArchiveTree(), "Echo", "Slap");
        window.OnCopy();
        EXPECT_EQ(Children(window.InstalledTree(), "Echo"), QStringList{"Slap"});
        Select(window.ArchiveTree(), "Reverb");
        window.OnDelete();
        EXPECT_TRUE(Children(window.ArchiveTree(), "Reverb").isEmpty());
    }
    CManagePresets again(root);  // the last archive opens by itself
    EXPECT_EQ(again.ArchivePath(), archive);
    EXPECT_EQ(Children(again.ArchiveTree(), "Echo"), QStringList{"Slap"});
}

TEST(ManagePresets, DraggingOntoTheOtherTreeCopiesWithTheOverwriteQuestion)
{
    const QString root = TestFolder() + "/presets", archive = TestFolder() + "/drag.zip";
    WritePreset(root, "Reverb", "Hall", "hall");
    WritePreset(root, "Reverb", "Room", "room");
    WritePreset(root, "Echo", "Slap", "slap");
    CManagePresets window(root);
    std::vector<bool> asked;  // `single` of each question
    CPresetCopier::Answer answer = CPresetCopier::Answer::kNo;
    window.SetAsk([&](const QString&, bool single) {
        asked.push_back(single);
        return answer;
    });
    CPresetTree* installed = window.InstalledTree();
    CPresetTree* stored = window.ArchiveTree();

    // No archive yet: nothing is copied and the user is told.
    TestMessages().Clear();
    DropOnto(installed, Find(installed, "Reverb"), stored);
    EXPECT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(stored->topLevelItemCount(), 0);

    ASSERT_TRUE(window.NewArchive(archive));
    DropOnto(installed, Find(installed, "Reverb"), stored);  // a folder with its presets
    EXPECT_EQ(Children(stored, "Reverb"), QStringList({"Hall", "Room"}));
    EXPECT_TRUE(asked.empty());
    // One existing preset: asked Yes or No; a folder: asked with the answers for many.
    DropOnto(installed, Find(installed, "Reverb", "Hall"), stored);
    DropOnto(installed, Find(installed, "Reverb"), stored);
    EXPECT_EQ(asked, std::vector<bool>({true, false, false}));
    // A drop onto its own tree, or of something that is no item of the other, does nothing.
    asked.clear();
    DropOnto(stored, Find(stored, "Reverb", "Hall"), stored);
    EXPECT_TRUE(asked.empty());

    // Back into the installed tree, replacing the file on Yes.
    QFile::remove(root + "/Reverb/Room.pst");
    QDir(root + "/Echo").removeRecursively();
    window.CloseArchive();
    ASSERT_TRUE(window.OpenArchive(archive, false));
    DropOnto(stored, Find(stored, "Reverb", "Room"), installed);
    EXPECT_EQ(Children(installed, "Reverb"), QStringList({"Hall", "Room"}));
    QFile room(root + "/Reverb/Room.pst");
    ASSERT_TRUE(room.open(QIODevice::ReadOnly));
    EXPECT_EQ(room.readAll(), "room");
}
