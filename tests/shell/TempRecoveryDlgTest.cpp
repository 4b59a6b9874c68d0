// tests/shell/TempRecoveryDlgTest.cpp — the recovery window on real files: each row says what
// the file is, how long, when and from where; Open hands the file to a window and takes it off
// the list, Save As moves the file (and its peak file) to the chosen name, Discard deletes it, a
// file an open window uses is neither moved nor deleted, and what is left undecided stays where
// it is.
#include "shell/TempRecoveryDlg.h"

#include "engine/WaveUtils.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"
#include "tests/support/WindowFit.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// 90 seconds of 8-bit mono at 8 kHz, with a peak file beside it.
QString WriteTempWave(const QString& name)
{
    const QString folder = TestFolder() + "/temp";
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    WavBuilder().Format(1, 1, 8000, 8).Data(QByteArray(90 * 8000, '\x80')).WriteTo(path);
    WriteFileBytes(CWaveUtils::PeakFileNameOf(path), "peaks");
    return path;
}

class TempRecovery : public testing::Test {
protected:
    void SetUp() override
    {
        m_take = WriteTempWave("ovtmp1.wav");
        m_result = WriteTempWave("ovtmp2.wav");
        m_files = {{m_take, {TempFileKind::Take, {}}},
                   {m_result, {TempFileKind::Destination, TestFolder() + "/source.wav"}}};
    }
    CTempRecoveryDlg::Actions Actions()
    {
        return {[this](const QString& path) {
                    if (m_openFails) return false;
                    m_opened << path;
                    return true;
                },
                [this](QString& path) {
                    if (m_chosen.isEmpty()) return false;
                    path = m_chosen;
                    return true;
                },
                [this](const QString& path) { return m_inUse.contains(path); }};
    }
    void Select(CTempRecoveryDlg& window, const QString& path)
    {
        for (int i = 0; i < window.List()->topLevelItemCount(); ++i)
            if (window.List()->topLevelItem(i)->text(4) == path)
                window.List()->setCurrentItem(window.List()->topLevelItem(i));
    }
    QString m_take, m_result, m_chosen;
    QStringList m_opened, m_inUse;
    bool m_openFails = false;
    QList<RecoverableTempFile> m_files;
};

TEST_F(TempRecovery, EachRowSaysWhatTheFileIsAndWhereItCameFrom)
{
    CTempRecoveryDlg window(m_files, Actions());
    window.show();
    EXPECT_TRUE(WindowFitProblems(window).isEmpty())
        << WindowFitProblems(window).join("\n").toStdString();
    ASSERT_EQ(window.Listed(), (QStringList{m_take, m_result}));
    const QTreeWidgetItem* take = window.List()->topLevelItem(0);
    const QTreeWidgetItem* result = window.List()->topLevelItem(1);
    EXPECT_EQ(take->text(0), LoadStringId(kStringTempKindTake));
    EXPECT_EQ(result->text(0), LoadStringId(kStringTempKindDestination));
    EXPECT_EQ(take->text(1), "1:30");
    EXPECT_FALSE(take->text(2).isEmpty());
    EXPECT_EQ(result->text(3), TestFolder() + "/source.wav");
    m_openFails = true;
    QTest::mouseClick(window.OpenButton(), Qt::LeftButton);
    EXPECT_EQ(window.Listed().size(), 2) << "a file that did not open stays on offer";
    m_openFails = false;
    QTest::mouseClick(window.OpenButton(), Qt::LeftButton);
    EXPECT_EQ(m_opened, QStringList{m_take});
    EXPECT_EQ(window.Listed(), QStringList{m_result}) << "opened, it is its window's to settle";
    EXPECT_TRUE(QFile::exists(m_take));
}

TEST_F(TempRecovery, SaveAsMovesTheFileAndDiscardDeletesIt)
{
    CTempRecoveryDlg window(m_files, Actions());
    window.show();
    const QByteArray audio = ReadFileBytes(m_take);
    Select(window, m_take);
    QTest::mouseClick(window.SaveAsButton(), Qt::LeftButton);  // the user cancels the name
    EXPECT_EQ(window.Listed().size(), 2);
    EXPECT_TRUE(QFile::exists(m_take));

    m_chosen = TestFolder() + "/saved take.wav";
    QTest::mouseClick(window.SaveAsButton(), Qt::LeftButton);
    EXPECT_EQ(window.Listed(), QStringList{m_result});
    EXPECT_FALSE(QFile::exists(m_take));
    EXPECT_FALSE(QFile::exists(CWaveUtils::PeakFileNameOf(m_take)));
    EXPECT_EQ(ReadFileBytes(m_chosen), audio);

    Select(window, m_result);
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdNo});
    QTest::mouseClick(window.DiscardButton(), Qt::LeftButton);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].contains(m_result)) << "the question names the file";
    EXPECT_TRUE(QFile::exists(m_result)) << "No keeps it";
    EXPECT_EQ(window.Listed(), QStringList{m_result});
    TestMessages().Answer({Msg::IdYes});
    QTest::mouseClick(window.DiscardButton(), Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(m_result));
    EXPECT_FALSE(QFile::exists(CWaveUtils::PeakFileNameOf(m_result)));
    EXPECT_FALSE(window.isVisible()) << "nothing is left to decide";
}

TEST_F(TempRecovery, EnterOpensTheSelectedFileAndDeletesNothing)
{
    CTempRecoveryDlg window(m_files, Actions());
    window.show();
    window.List()->setFocus();
    Select(window, m_take);
    TestMessages().Clear();
    QTest::keyClick(window.List(), Qt::Key_Return);
    EXPECT_EQ(window.Listed(), QStringList{m_result});
    QTest::keyClick(window.List(), Qt::Key_Enter);
    EXPECT_EQ(m_opened, (QStringList{m_take, m_result}));
    EXPECT_TRUE(TestMessages().Texts().empty()) << "no question was needed";
    for (const QString& path : {m_take, m_result}) EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(window.Listed().isEmpty());
    EXPECT_FALSE(window.isVisible()) << "nothing is left to decide";
}

// A file a window has open (opened here before, or from the File menu) is that window's: Save As
// and Discard leave it where it is, say why, and take it off the list.
TEST_F(TempRecovery, AFileAnOpenWindowUsesIsNeitherMovedNorDiscarded)
{
    struct Case {
        const char* name;
        QPushButton* (CTempRecoveryDlg::*button)() const;
    };
    const Case cases[] = {{"save as", &CTempRecoveryDlg::SaveAsButton},
                          {"discard", &CTempRecoveryDlg::DiscardButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTempRecoveryDlg window(m_files, Actions());
        window.show();
        m_inUse = {m_result};
        m_chosen = TestFolder() + "/saved result.wav";
        const QByteArray audio = ReadFileBytes(m_result);
        Select(window, m_result);
        TestMessages().Clear();
        TestMessages().Answer({Msg::IdYes, Msg::IdYes});
        QTest::mouseClick((window.*c.button)(), Qt::LeftButton);
        EXPECT_EQ(ReadFileBytes(m_result), audio);
        EXPECT_TRUE(QFile::exists(CWaveUtils::PeakFileNameOf(m_result)));
        EXPECT_FALSE(QFile::exists(m_chosen));
        ASSERT_EQ(TestMessages().Texts().size(), 1u);
        EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringRecoveredFileOpen).arg(m_result));
        EXPECT_EQ(window.Listed(), QStringList{m_take});
    }
}

TEST_F(TempRecovery, ClosingLeavesEveryFileWhereItIs)
{
    CTempRecoveryDlg window(m_files, Actions());
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    for (const QString& path : {m_take, m_result}) EXPECT_TRUE(QFile::exists(path));
}

}  // namespace
