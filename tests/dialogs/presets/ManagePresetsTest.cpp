// The preset manager window: a new archive takes a folder copied from the installed tree, the
// overwrite question (answered here) keeps Yes to All for the window's life, the copy back into
// the installed tree, deleting on either side, and the archive remembered for the next opening.
#include "dialogs/presets/ManagePresets.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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
