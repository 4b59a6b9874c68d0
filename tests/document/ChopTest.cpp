// tests/document/ChopTest.cpp — chopping a recording into pieces at its markers: names, what the
// pieces hold, hostile marker labels, where the command stops, and the playlist of the pieces.
#include "EditFixture.h"

#include "document/ChopOutputNames.h"
#include "document/DocumentCommandIds.h"
#include "engine/WaveUtils.h"
#include "library/TuneDbSettings.h"
#include "library/XmlPlayList.h"

#include <gtest/gtest.h>

namespace {

std::string ChopS(const QString& text)
{
    return text.toStdString();
}

// A mono 16-bit ramp of 4000 frames opened (in source/destination mode unless asked for fast
// edit) with markers (bytes).
struct ChopSetup {
    EditProgram program;
    CWavorDoc* doc = nullptr;
    QString path;
    QByteArray original;
    QString pieces;  // the folder the pieces go to
    EditDialogServices::ChopChoice seen;

    using MarkerList = std::vector<std::pair<uint32_t, QString>>;
    explicit ChopSetup(const MarkerList& markers, bool fastEdit = false)
    {
        program.shell.singleFile = fastEdit;
        path = WriteKindWave(QStringLiteral("take.wav"), kWaveKinds[0]);
        original = DataBytes(path);
        doc = program.Open(path);
        if (!doc) return;
        CWaveDisp& pane = doc->GetView()->SourcePane();
        for (const auto& marker : markers) pane.Markers().AddMarker(marker.first);
        for (int i = 0; i < int(markers.size()); ++i)
            if (!markers[size_t(i)].second.isNull())
                pane.Markers().SetMarkerLabel(i, markers[size_t(i)].second);
        pane.Markers().SaveMarkers();
        pieces = TestPath(QStringLiteral("pieces"));
        QDir().mkpath(pieces);
    }
    // Installs a chop window that answers with the changes made by `adjust`.
    void Answer(std::function<void(EditDialogServices::ChopChoice&)> adjust)
    {
        EditDialogServices hooks;
        hooks.chop = [this, adjust](EditDialogServices::ChopChoice& choice) {
            seen = choice;
            choice.folder = pieces;
            choice.openAfter = false;
            choice.createPlayList = false;
            if (adjust) adjust(choice);
            return true;
        };
        SetEditDialogServices(hooks);
    }
    QStringList PieceNames() const
    {
        return QDir(pieces).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

}  // namespace

TEST(ChopNames, LettersContinuePastZ)
{
    const std::pair<int, const char*> cases[] = {{0, "a"},   {25, "z"},  {26, "aa"},  {27, "ab"},
                                                 {51, "az"}, {52, "ba"}, {701, "zz"}, {702, "aaa"}};
    for (const auto& [index, letters] : cases)
        EXPECT_EQ(ChopS(ChopNames::LetterSuffix(index)), letters);
}

TEST(ChopNames, PieceNamesFollowTheSuffixType)
{
    struct Case {
        const char* name;
        int suffix, index, markers;
        const char* label;
        const char* expect;
    };
    // clang-format off
    const Case cases[] = {
        {"two digits",               0, 0,   3,   "",        "take01.wav"},
        {"three digits past 99",     0, 149, 150, "",        "take150.wav"},
        {"three digits, first",      0, 0,   150, "",        "take001.wav"},
        {"letter",                   1, 2,   3,   "",        "takec.wav"},
        {"letters past z",           1, 26,  40,  "",        "takeaa.wav"},
        {"label",                    2, 1,   3,   "Side A",  "Side A.wav"},
        {"plain number",             3, 9,   20,  "",        "take10.wav"},
        {"label climbing out",       2, 1,   3,   "../x",    "___x.wav"},
        {"label with a folder",      2, 1,   3,   "a/b",     "a_b.wav"},
        {"backslash",                2, 1,   3,   "a\\b",    "a_b.wav"},
        {"dot-dot only",             2, 1,   3,   "..",      "__.wav"},
        {"empty label falls back",   2, 1,   3,   "",        "take02.wav"},
        {"blank label falls back",   2, 4,   150, "   ",     "take005.wav"},
        {"control characters",       2, 1,   3,   "a\nb",    "a_b.wav"},
        {"unknown suffix type",      7, 0,   3,   "",        "take01.wav"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChopS(ChopNames::PieceFileName(c.suffix, QStringLiteral("take"), c.index,
                                                 c.markers, QString::fromUtf8(c.label))),
                  c.expect);
    }
}

TEST(ChopNames, LongLabelsFitOneFileName)
{
    const QString name =
        ChopNames::PieceFileName(2, QStringLiteral("take"), 1, 3, QString(300, QChar(u'\u00e9')));
    EXPECT_LE(name.toUtf8().size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral(".wav")));
    EXPECT_FALSE(name.contains(QChar(0xFFFD)));
}

TEST(Chop, PiecesTogetherAreTheRecording)
{
    ChopSetup s({{2000, {}}, {4000, {}}, {6000, {}}});
    ASSERT_NE(s.doc, nullptr);
    s.Answer(nullptr);
    s.program.Run(DocCmd::kChopFile);
    EXPECT_EQ(ChopS(s.seen.baseName), "take");
    EXPECT_EQ(ChopS(s.seen.firstName), "take1");
    EXPECT_EQ(ChopS(s.seen.folder), ChopS(TestFolder()));
    const QStringList names = s.PieceNames();
    ASSERT_EQ(names, QStringList({"take01.wav", "take02.wav", "take03.wav", "take04.wav"}));
    QByteArray joined;
    for (const QString& name : names) joined += DataBytes(s.pieces + "/" + name);
    EXPECT_TRUE(joined == s.original);
    EXPECT_EQ(DataBytes(s.pieces + "/take02.wav").size(), 2000);
    EXPECT_TRUE(DataBytes(s.path) == s.original) << "the recording stays";
    EXPECT_EQ(GetProfileInt("ChopFile", "SuffixType", -1), 0);
    EXPECT_EQ(ChopS(GetProfileString("ChopFile", "BaseName", "")), "take");
}

TEST(Chop, HostileLabelsStayInTheFolder)
{
    const QString longLabel(400, QChar(u'x'));
    ChopSetup s(
        {{1000, "../x"}, {2000, "a/b"}, {3000, ".."}, {4000, longLabel}, {5000, "/etc/passwd"}});
    ASSERT_NE(s.doc, nullptr);
    s.Answer([](EditDialogServices::ChopChoice& choice) {
        choice.suffixType = 2;
        choice.firstName = QStringLiteral("../../first");
    });
    s.program.Run(DocCmd::kChopFile);
    const QStringList names = s.PieceNames();
    EXPECT_EQ(names.size(), 6) << ChopS(names.join(", "));
    QByteArray joined;
    for (const QString& name : {QStringLiteral("___.._first.wav"), QStringLiteral("___x.wav"),
                                QStringLiteral("a_b.wav"), QStringLiteral("__.wav")})
        joined += DataBytes(s.pieces + "/" + name);
    EXPECT_EQ(joined.size(), 4000);
    // Nothing was written beside or above the folder.
    EXPECT_FALSE(QFileInfo::exists(TestPath("x.wav")));
    EXPECT_FALSE(QFileInfo::exists(TestPath("first.wav")));
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/../first.wav"));
    for (const QString& name : names) EXPECT_LE(name.toUtf8().size(), 255);
}

TEST(Chop, AnExistingPieceStopsTheCommand)
{
    ChopSetup s({{2000, {}}, {4000, {}}, {6000, {}}});
    ASSERT_NE(s.doc, nullptr);
    WriteFileBytes(s.pieces + "/take03.wav", "keep me");
    s.Answer([](EditDialogServices::ChopChoice& choice) { choice.preserveOriginal = false; });
    s.program.Run(DocCmd::kChopFile);
    EXPECT_EQ(s.PieceNames(), QStringList({"take01.wav", "take02.wav", "take03.wav"}));
    EXPECT_TRUE(ReadFileBytes(s.pieces + "/take03.wav") == "keep me");
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_TRUE(TestMessages().Texts().back().startsWith("The file " + s.pieces +
                                                         "/take03.wav already exists"));
    EXPECT_TRUE(QFileInfo::exists(s.path)) << "a stopped chop never deletes the recording";
}

TEST(Chop, MarkersPastTheEndMakeNoPiece)
{
    ChopSetup s({{3000, {}}, {7000, {}}});
    ASSERT_NE(s.doc, nullptr);
    // Markers past the data are kept by the pane only when stored; place one there directly.
    CWaveDisp& pane = s.doc->GetView()->SourcePane();
    auto table = pane.Markers().GetMarkerTable();
    ASSERT_EQ(table.size(), 2u);
    table[1].position = 9000;  // the data holds 8000 bytes
    pane.Markers().SetMarkerTable(table);
    s.Answer(nullptr);
    s.program.Run(DocCmd::kChopFile);
    const QStringList names = s.PieceNames();
    ASSERT_EQ(names, QStringList({"take01.wav", "take03.wav"}));
    EXPECT_TRUE(DataBytes(s.pieces + "/take01.wav") + DataBytes(s.pieces + "/take03.wav") ==
                s.original);
}

TEST(Chop, WithoutMarkersNothingHappens)
{
    ChopSetup s(ChopSetup::MarkerList{});
    ASSERT_NE(s.doc, nullptr);
    bool asked = false;
    EditDialogServices hooks;
    hooks.chop = [&](EditDialogServices::ChopChoice&) { return asked = true; };
    SetEditDialogServices(hooks);
    s.program.Run(DocCmd::kChopFile);
    EXPECT_FALSE(asked);
    ASSERT_FALSE(TestMessages().Texts().empty());
    EXPECT_TRUE(TestMessages().Texts().back().startsWith("There are no markers present"));
}

TEST(Chop, DroppingTheOriginalClosesAndDeletesIt)
{
    ChopSetup s(ChopSetup::MarkerList{{4000, {}}});
    ASSERT_NE(s.doc, nullptr);
    s.Answer([](EditDialogServices::ChopChoice& choice) { choice.preserveOriginal = false; });
    const QString peak = CWaveUtils::PeakFileNameOf(s.path);
    s.program.Run(DocCmd::kChopFile);
    EditProgram::Flush();
    EXPECT_EQ(s.PieceNames().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(s.path));
    EXPECT_FALSE(QFileInfo::exists(peak));
    EXPECT_TRUE(s.program.app.Documents().isEmpty());
}

// In fast edit the pieces are cut from the edited stream: the same pieces as after the same
// edits in source/destination mode. Dropping the recording takes its session along.
TEST(Chop, InFastEditThePiecesHoldTheEditedStream)
{
    for (const bool preserve : {true, false}) {
        SCOPED_TRACE(preserve ? "recording kept" : "recording dropped");
        std::vector<QByteArray> pieces[2];
        for (const bool fast : {false, true}) {
            SCOPED_TRACE(fast ? "fast edit" : "source/destination mode");
            QDir(TestPath("temp")).removeRecursively();  // the other mode's undo copies
            ChopSetup s({{2000, {}}, {6000, {}}}, fast);
            ASSERT_NE(s.doc, nullptr);
            const QString session = CWaveUtils::SessionFileNameFor(s.path);
            const QString peaks = CWaveUtils::PeakFileNameOf(s.path);
            EditProgram::Select(*s.doc, 1000, 1400);
            TestMessages().Answer({Msg::IdYes});
            s.program.Run(DocCmd::kMute);  // Mute
            EditProgram::Select(*s.doc, 3000, 3400);
            s.program.Run(DocCmd::kCut);  // Cut
            s.Answer([preserve](EditDialogServices::ChopChoice& choice) {
                choice.preserveOriginal = preserve;
            });
            s.program.Run(DocCmd::kChopFile);
            EditProgram::Flush();
            for (const QString& name : s.PieceNames())
                pieces[fast ? 1 : 0].push_back(DataBytes(s.pieces + "/" + name));
            if (fast && preserve) {
                EXPECT_TRUE(DataBytes(s.path) == s.original) << "the recording waits for Save";
                EXPECT_TRUE(QFileInfo::exists(session));
            }
            if (fast && !preserve) {
                EXPECT_FALSE(QFileInfo::exists(s.path));
                EXPECT_FALSE(QFileInfo::exists(session));
                // The cut audio stays on the clipboard: that temp wave is the program's.
                QStringList left =
                    QDir(TempFolder()).entryList({QStringLiteral("*.wav")}, QDir::Files);
                left.removeOne(QFileInfo(ClipboardWaveFile()).fileName());
                EXPECT_TRUE(left.isEmpty())
                    << "the session's temp waves went too: "
                    << ChopS(QDir(TempFolder()).entryList(QDir::Files).join(", "));
            }
            if (!s.program.app.Documents().isEmpty()) s.doc->SetModifiedFlag(false);
            s.program.app.CloseAllDocuments();
            QDir(s.pieces).removeRecursively();
            QFile::remove(peaks);
            QFile::remove(session);
        }
        ASSERT_EQ(pieces[0].size(), 3u);
        EXPECT_EQ(pieces[0][0].size() + pieces[0][1].size() + pieces[0][2].size(), 7600);
        EXPECT_TRUE(pieces[1] == pieces[0]);
    }
}

TEST(Chop, OpensThePiecesWhenAsked)
{
    ChopSetup s(ChopSetup::MarkerList{{4000, {}}});
    ASSERT_NE(s.doc, nullptr);
    s.Answer([](EditDialogServices::ChopChoice& choice) { choice.openAfter = true; });
    s.program.Run(DocCmd::kChopFile);
    EXPECT_TRUE(s.program.app.IsDocumentOpen(s.pieces + "/take01.wav"));
    EXPECT_TRUE(s.program.app.IsDocumentOpen(s.pieces + "/take02.wav"));
}

namespace {

// The tune library in a folder of the test, for the length of a test.
struct TestTuneLibrary {
    explicit TestTuneLibrary(const QString& folder)
    {
        TuneDbSettings settings;
        settings.rootPath = folder;
        SetTuneDbSettingsSource([settings] { return settings; });
    }
    ~TestTuneLibrary() { SetTuneDbSettingsSource({}); }
};

// The playlist's entries; empty when it does not load.
QStringList PlaylistEntries(const QString& library, const QString& name)
{
    CXMLPlayList playlist;
    playlist.SetLibraryFolder(library);
    return playlist.LoadByName(name) ? playlist.Entries() : QStringList();
}

}  // namespace

TEST(Chop, ThePiecesBecomeAPlaylistNamedAfterTheRecording)
{
    struct Case {
        const char* name;
        bool create;
        const char* library;  // under the test folder
        bool exists;          // the library folder, with an older playlist of that name
        bool saved;
    };
    // clang-format off
    const Case cases[] = {
        {"asked for",                          true,  "lib",         true,  true},
        {"not asked for",                      false, "lib",         true,  false},
        {"library folder made on its first use", true, "none/at/all", false, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString library = TestPath(QString::fromLatin1(c.library));
        if (c.exists) {
            // An older playlist of the recording's name is replaced.
            QDir().mkpath(library);
            CXMLPlayList old;
            old.SetLibraryFolder(library);
            old.Entries() << "/music/old.wav";
            ASSERT_TRUE(old.Save("take"));
        }
        TestTuneLibrary tunes(library);
        ChopSetup s({{2000, {}}, {6000, {}}});
        ASSERT_NE(s.doc, nullptr);
        s.Answer(
            [&c](EditDialogServices::ChopChoice& choice) { choice.createPlayList = c.create; });
        s.program.Run(DocCmd::kChopFile);
        EXPECT_EQ(s.PieceNames().size(), 3);
        EXPECT_TRUE(TestMessages().Texts().empty());
        const QStringList entries = PlaylistEntries(library, "take");
        QStringList pieces;
        for (const QString& piece : s.PieceNames()) pieces << s.pieces + "/" + piece;
        const QStringList expected =
            c.saved    ? pieces
            : c.exists ? QStringList({"/music/old.wav"})  // the older playlist stays as it was
                       : QStringList();
        EXPECT_EQ(entries.join('\n').toStdString(), expected.join('\n').toStdString());
        EXPECT_EQ(GetProfileInt("ChopFile", "CreatePlayList", -1), c.create ? 1 : 0);
        s.program.app.CloseAllDocuments();
        QDir(s.pieces).removeRecursively();
        QDir(library).removeRecursively();
    }
}

TEST(Chop, AStoppedChopMakesNoPlaylist)
{
    const QString library = TestPath("lib");
    QDir().mkpath(library);
    TestTuneLibrary tunes(library);
    ChopSetup s({{2000, {}}, {4000, {}}});
    ASSERT_NE(s.doc, nullptr);
    WriteFileBytes(s.pieces + "/take02.wav", "keep me");
    s.Answer([](EditDialogServices::ChopChoice& choice) { choice.createPlayList = true; });
    s.program.Run(DocCmd::kChopFile);
    EXPECT_EQ(s.PieceNames(), QStringList({"take01.wav", "take02.wav"}));
    EXPECT_TRUE(PlaylistEntries(library, "take").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(library + "/OVplaylists/take.xml"));
}

TEST(Chop, APlaylistNameThatCannotBeWrittenGivesWayToTheNextNumber)
{
    const QString library = TestPath("lib");
    QDir().mkpath(library + "/OVplaylists/take.xml");  // a folder holds the name
    TestTuneLibrary tunes(library);
    ChopSetup s(ChopSetup::MarkerList{{4000, {}}});
    ASSERT_NE(s.doc, nullptr);
    s.Answer([](EditDialogServices::ChopChoice& choice) { choice.createPlayList = true; });
    s.program.Run(DocCmd::kChopFile);
    EXPECT_TRUE(QFileInfo(library + "/OVplaylists/take.xml").isDir());
    EXPECT_EQ(PlaylistEntries(library, "take1"),
              QStringList({s.pieces + "/take01.wav", s.pieces + "/take02.wav"}));
}
