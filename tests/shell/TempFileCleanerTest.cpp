// tests/shell/TempFileCleanerTest.cpp — delete All Temp Files on a fixture folder: which files go
// and which survive.
#include "shell/TempFileCleaner.h"

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

QString Make(const QString& folder, const QString& name)
{
    QFile file(folder + "/" + name);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return file.fileName();
}

}  // namespace

TEST(TempFileCleaner, DeletesOnlyUnusedTempWavesAndPeakFiles)
{
    const QString folder = TestFolder() + "/temp";
    QDir().mkpath(folder);
    QDir().mkpath(folder + "/ovtmpfolder.wav");
    for (const char* name :
         {"ovtmp1.wav", "ovtmp1.pkf", "ovtmp1.ses", "OVTMP2.wav", "ovtmp3.WAV", "ovtmp4.PKF",
          "take.wav", "ovtmp5", ".ovtmpx", "ovtmp6.wav", "ovtmp6.pkf", "ovtmp7.wav.txt"})
        Make(folder, name);
    const QStringList inUse{folder + "/ovtmp6.wav"};  // an open document's destination

    QStringList deleted = DeleteTempFiles(folder, inUse);
    deleted.sort();
    EXPECT_EQ(deleted, (QStringList{folder + "/ovtmp1.pkf", folder + "/ovtmp1.wav",
                                    folder + "/ovtmp3.WAV", folder + "/ovtmp4.PKF"}));
    QStringList left =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{".ovtmpx", "OVTMP2.wav", "ovtmp1.ses", "ovtmp5", "ovtmp6.pkf",
                                 "ovtmp6.wav", "ovtmp7.wav.txt", "ovtmpfolder.wav", "take.wav"}));
}
