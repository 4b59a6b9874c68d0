// tests/engine/TempNamesTest.cpp — the tests of TempNames.
#include "engine/ShellServices.h"
#include "engine/TempNames.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Files "<folder>/<prefix><n><suffix>" for n = first .. last.
void TouchNumbered(const QString& folder, const QString& prefix, int first, int last,
                   const QString& suffix)
{
    for (int n = first; n <= last; ++n) Touch(folder + '/' + prefix + QString::number(n) + suffix);
}

class TempNamesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = settings::kTempPath.Read();
        m_dir = TestFolder() + "/work";
        ASSERT_TRUE(QDir().mkpath(m_dir));
        settings::kTempPath.Write(TestFolder() + "/temp");
    }
    void TearDown() override { settings::kTempPath.Write(m_saved); }

    QString m_saved;
    QString m_dir;
};

TEST_F(TempNamesTest, UniqueNameNumbersFromTheStemsOwnNumber)
{
    struct Case {
        const char* name;
        int lowest;
        std::vector<const char*> taken;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {"take.wav",  1, {},                         "take1.wav"},
        {"take.wav",  0, {"take1.wav"},              "take2.wav"},
        {"take.wav",  5, {},                         "take5.wav"},
        {"take7.wav", 1, {},                         "take7.wav"},
        {"take7.wav", 1, {"take7.wav"},              "take8.wav"},
        {"take7.wav", 1, {"take7.wav", "take8.wav"}, "take9.wav"},
        {"take7.wav", 9, {},                         "take9.wav"},
        {"123.wav",   1, {"123.wav"},                "124.wav"},
        {"123.wav",   30,{},                         "130.wav"},
        {"take",      1, {"take1"},                  "take2"},
        {"take7.wav", 1, {"take7.wav/"},             "take8.wav"},  // a folder takes the name
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " lowest " + std::to_string(c.lowest));
        const QString dir = m_dir + "/" + QString::number(&c - cases);
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const char* taken : c.taken) {
            const QString path = dir + '/' + taken;
            if (path.endsWith('/'))
                ASSERT_TRUE(QDir().mkpath(path));
            else
                Touch(path);
        }
        EXPECT_EQ(MakeUniqueFileName(dir + '/' + c.name, c.lowest), dir + '/' + c.expected);
    }
}

TEST_F(TempNamesTest, UniqueNameKeepsDotsOfTheFolderAndCutsLongStems)
{
    const QString dir = m_dir + "/v1.2";
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_EQ(MakeUniqueFileName(dir + "/take", 1), dir + "/take1");
    ASSERT_TRUE(QFile::link(m_dir + "/nowhere", m_dir + "/link1.wav"));  // dangling
    EXPECT_EQ(MakeUniqueFileName(m_dir + "/link.wav", 1), m_dir + "/link2.wav");
    const QString stem(300, 'a');
    EXPECT_EQ(MakeUniqueFileName(m_dir + '/' + stem + ".wav", 1),
              m_dir + '/' + QString(250, 'a') + "1.wav");
}

TEST_F(TempNamesTest, UniqueNameFailsWhenEveryNumberIsTaken)
{
    TouchNumbered(m_dir, "take", 9990, 9999, ".wav");
    EXPECT_EQ(MakeUniqueFileName(m_dir + "/take9990.wav", 1), QString());
    EXPECT_EQ(MakeUniqueFileName(m_dir + "/take9999.wav", 1), QString());
    EXPECT_EQ(MakeUniqueFileName(m_dir + "/take9989.wav", 1), m_dir + "/take9989.wav");
}

TEST_F(TempNamesTest, TempNamesAreFreeDistinctAndInTheTempFolder)
{
    const QRegularExpression shape("^" + QRegularExpression::escape(TempFolder()) +
                                   "/ovtmp\\d+\\.wav$");
    const QString first = MakeTempWaveName();
    EXPECT_TRUE(QFileInfo(TempFolder()).isDir());  // created on demand
    EXPECT_TRUE(shape.match(first).hasMatch()) << first.toStdString();
    EXPECT_FALSE(QFileInfo::exists(first));
    const QString second = MakeTempWaveName();  // the first one is not written yet
    EXPECT_TRUE(shape.match(second).hasMatch()) << second.toStdString();
    EXPECT_NE(first, second);
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// The temp folder has one home, its setting: a folder written through the setting (as Preferences
// does) is where the next temp wave goes, on any thread; a folder open to all (as /tmp is) gives
// the user's own folder inside it, and writing the setting back moves them home again.
TEST_F(TempNamesTest, TheNextTempWaveGoesWhereTheSettingNowSays)
{
    const QString first = MakeTempWaveName();
    ASSERT_TRUE(first.startsWith(TestFolder() + "/temp/ovtmp")) << first.toStdString();

    const QString open = TestFolder() + "/open";
    ASSERT_TRUE(QDir().mkpath(open));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 01777), 0);
    settings::kTempPath.Write(open);
    const QString own = open + QStringLiteral("/wavor-%1").arg(::geteuid());
    QString onThread;
    std::thread reader([&] { onThread = TempFolder(); });
    reader.join();
    EXPECT_EQ(onThread, own);
    EXPECT_TRUE(MakeTempWaveName().startsWith(own + "/ovtmp"));
    EXPECT_EQ(settings::kTempPath.Read(), open) << "the setting keeps the user's choice";

    settings::kTempPath.Write(TestFolder() + "/temp");
    EXPECT_TRUE(MakeTempWaveName().startsWith(TestFolder() + "/temp/ovtmp"));
    EXPECT_TRUE(TestMessages().Shown().empty());
}

// Only a name as the temp names are handed out, in the temp folder itself, is a temp wave: a
// user's own file of that name elsewhere is not.
TEST_F(TempNamesTest, TempWaveNamesAreTheHandedOutShapeInTheTempFolder)
{
    QDir().mkpath(TempFolder());
    const QString temp = TempFolder();
    const struct {
        QString path;
        bool temp;
    } cases[] = {
        {MakeTempWaveName(), true},
        {temp + "/ovtmp12.WAV", true},
        {temp + "/sub/../ovtmp3.wav", true},
        {temp + "/ovtmp.wav", false},
        {temp + "/ovtmp3.wav.pkf", false},
        {temp + "/Ovtmp3.wav", false},
        {temp + "/sub/ovtmp3.wav", false},
        {TestFolder() + "/ovtmp3.wav", false},
        {QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IsTempWaveName(c.path), c.temp);
    }
}

TEST_F(TempNamesTest, TempNameSkipsTakenNamesAndWarnsAfterALongSearch)
{
    ASSERT_TRUE(QDir().mkpath(TempFolder()));
    TouchNumbered(TempFolder(), "ovtmp", 1, 9950, ".wav");
    // The next first candidate follows the last name handed out: take it too.
    const QString probe = MakeTempWaveName();
    ASSERT_FALSE(probe.isEmpty());
    const int probed = probe.section("ovtmp", 1).chopped(4).toInt();
    Touch(probe);
    Touch(TempFolder() + QStringLiteral("/ovtmp%1.wav").arg(probed % 9999 + 1));
    TestMessages().Clear();

    const QString name = MakeTempWaveName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(name));
    const int number = name.section("ovtmp", 1).chopped(4).toInt();
    EXPECT_GT(number, 9950);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringNoTempName));
}

TEST_F(TempNamesTest, TempNameFailsWithMessageWhenEveryNumberIsTaken)
{
    ASSERT_TRUE(QDir().mkpath(TempFolder()));
    TouchNumbered(TempFolder(), "ovtmp", 1, 9999, ".wav");
    EXPECT_EQ(MakeTempWaveName(), QString());
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_EQ(TestMessages().Texts()[0], LoadStringId(kStringNoTempName));
}

TEST_F(TempNamesTest, MoveIntoTempFolderPrefixesTheFolder)
{
    QString name = "x.wav";
    MoveIntoTempFolder(name);
    EXPECT_EQ(name, TempFolder() + "/x.wav");
    settings::kTempPath.Write(settings::kTempPath.Read() + '/');
    name = "y.wav";
    MoveIntoTempFolder(name);
    EXPECT_EQ(name, TempFolder() + "y.wav");
}

TEST_F(TempNamesTest, SessionTempNameAddsTheMarkOnceAndIsUnique)
{
    const QString base = m_dir + "/song";
    EXPECT_EQ(MakeSessionTempName(base), base + "_sesTmp1");
    Touch(base + "_sesTmp1");
    EXPECT_EQ(MakeSessionTempName(base + "_sesTmp1"), base + "_sesTmp2");
}

}  // namespace
