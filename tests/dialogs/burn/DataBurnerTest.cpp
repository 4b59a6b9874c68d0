// tests/dialogs/burn/DataBurnerTest.cpp — the data disc burner window offscreen on a stdio: test
// drive: the layout tree's Ctrl-click marks, adds with sizes and counts, a cancelled Add Folder,
// removal, tune-library tracks and files dropped on the tree, the session import dialog, a
// burn ending in string 119, and the burn's own writes taken for no disc change.
#include "dialogs/burn/DataBurner.h"
#include "dialogs/burn/NewTreeCtrl.h"
#include "discs/burn/BurnService.h"
#include "discs/burn/BurnerServices.h"
#include "engine/RunGlobals.h"
#include "platform/ui/ShadeButton.h"
#include "platform/controls/LibraryDragData.h"
#include "tests/support/EventWait.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileHelpers.h"
#include "tests/support/FormatFixtures.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <optional>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace {

class DataBurnerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bAbort = 0;
        m_previous = SetBurnerServices(&m_shell);
        m_image = TestFolder() + "/disc.iso";
        BurnService::Instance().ClearTestDrives();
        BurnService::Instance().AddTestDrive(m_image);
        m_src = TestFolder() + "/src";
        QDir().mkpath(m_src + "/Album/Disc");
        WriteFileBytes(m_src + "/Album/one.wav", QByteArray(3000, '1'));
        WriteFileBytes(m_src + "/Album/two.wav", QByteArray(5000, '2'));
        WriteFileBytes(m_src + "/Album/Disc/three.wav", QByteArray(7000, '3'));
        WriteFileBytes(m_src + "/loose.txt", QByteArray(100, 'l'));
    }
    void TearDown() override
    {
        BurnService::Instance().ClearTestDrives();
        SetBurnerServices(m_previous);
    }
    std::unique_ptr<CDataBurner> Open()
    {
        auto window = std::make_unique<CDataBurner>();
        window->m_runImportDialog = [this](CImportSession&) {
            ++m_importShown;
            return m_importRow;
        };
        EXPECT_TRUE(WaitUntil([&] { return window->Tree()->topLevelItemCount() > 0; }, 20000));
        EXPECT_EQ(window->DriveCombo()->count(), 2);  // the test drive, "Image file…"
        return window;
    }
    IBurnerServices m_shell;
    IBurnerServices* m_previous = nullptr;
    QString m_image, m_src;
    int m_importShown = 0, m_importRow = 0;
};

// Tune-library rows as the track list's drag carries them (title, artist and album unused here).
std::unique_ptr<QMimeData> LibraryRowsDrag(const QStringList& paths)
{
    std::vector<LibraryDragTrack> tracks;
    for (const QString& p : paths) tracks.push_back({p, "Title", "Artist", "Album"});
    auto data = std::make_unique<QMimeData>();
    data->setData(kLibraryDragMimeType, EncodeLibraryDrag(tracks));
    return data;
}

// Enters and drops the data at the tree's centre, as the window system delivers a drag; true
// when the tree accepted the drop.
bool DropOnTree(CNewTreeCtrl& tree, const QMimeData& data)
{
    const QPointF at(tree.viewport()->width() / 2.0, tree.viewport()->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree.viewport(), &drop);
    return drop.isAccepted();
}

// Message boxes as the program's own are: modal windows, the event loop running while they
// wait. A box whose text starts with one of `held` stays open until release() holds (then it
// answers Yes or OK); every other box is recorded as the test recorder does and answers at once.
class HeldBoxes final : public IMessageBoxHandler {
public:
    HeldBoxes(QStringList held, std::function<bool()> release)
        : m_held(std::move(held)),
          m_release(std::move(release)),
          m_previous(SetMessageBoxHandler(this))
    {
    }
    ~HeldBoxes() override { SetMessageBoxHandler(m_previous); }
    int Show(const MessageRequest& request) override
    {
        const auto held = std::find_if(m_held.begin(), m_held.end(), [&](const QString& h) {
            return request.text.startsWith(h);
        });
        if (held == m_held.end()) return m_previous->Show(request);
        QMessageBox box(QMessageBox::Question, request.caption, request.text);
        box.setModal(true);
        box.show();
        m_shown << *held;
        EXPECT_TRUE(WaitUntil(m_release, 60000));
        return (request.style & Msg::ButtonsMask) == Msg::YesNo ? Msg::IdYes : Msg::IdOk;
    }
    const QStringList& Shown() const { return m_shown; }

private:
    QStringList m_held;
    std::function<bool()> m_release;
    IMessageBoxHandler* m_previous;
    QStringList m_shown;
};

QStringList ChildNames(QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
    return names;
}

TEST_F(DataBurnerTest, AddSizesCountsAndCancelledAddFolder)
{
    auto window = Open();
    ASSERT_TRUE(window->AddFolder(m_src + "/Album"));
    EXPECT_EQ(window->LayoutSize(), 15000);
    EXPECT_EQ(window->FileCount(), 3);
    EXPECT_EQ(window->FolderCount(), 2);
    EXPECT_EQ(window->SizeText(), "0.01 MB");
    // The same name again: string 249, nothing added.
    EXPECT_FALSE(window->AddFolder(m_src + "/Album"));
    EXPECT_EQ(TestMessages().Texts().back(),
              "ERROR: Cannot add this folder. A folder with the same name already exists.");
    // An Add Folder cancelled (the progress dialog's Cancel raises g_bAbort) restores sizes
    // and counts.
    g_bAbort = 1;
    EXPECT_FALSE(window->AddFolder(m_src));
    g_bAbort = 0;
    EXPECT_EQ(window->LayoutSize(), 15000);
    EXPECT_EQ(window->FileCount(), 3);
    EXPECT_EQ(window->Tree()->topLevelItem(0)->childCount(), 1);
    window->AddNewFolder("Empty");
    EXPECT_EQ(window->FolderCount(), 3);
}

TEST_F(DataBurnerTest, CtrlClickMarksSiblingsOnly)
{
    auto window = Open();
    window->AddFolder(m_src + "/Album");
    CNewTreeCtrl* tree = window->Tree();
    tree->resize(400, 400);
    tree->expandAll();
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* album = root->child(0);
    ASSERT_EQ(album->childCount(), 3);
    auto at = [&](QTreeWidgetItem* item) { return tree->visualItemRect(item).center(); };
    QTreeWidgetItem* disc = nullptr;
    std::vector<QTreeWidgetItem*> files;
    for (int i = 0; i < album->childCount(); ++i) {
        if (album->child(i)->text(0) == "Disc")
            disc = album->child(i);
        else
            files.push_back(album->child(i));
    }
    ASSERT_TRUE(disc);
    ASSERT_EQ(files.size(), 2u);
    struct Click {
        const char* name;
        QTreeWidgetItem* item;
        bool ctrl;
        std::vector<QTreeWidgetItem*> marked;
    };
    QTreeWidgetItem* three = nullptr;
    disc->setExpanded(true);
    three = disc->child(0);
    // clang-format off
    const Click clicks[] = {
        {"plain click",              files[0], false, {files[0]}},
        {"ctrl on a sibling",        files[1], true,  {files[0], files[1]}},
        {"ctrl on the same again",   files[1], true,  {files[0]}},
        {"ctrl on another folder's", three,    true,  {three}},
        {"plain click elsewhere",    files[1], false, {files[1]}},
    };
    // clang-format on
    for (const Click& c : clicks) {
        SCOPED_TRACE(c.name);
        tree->ClickAt(at(c.item), c.ctrl);
        std::vector<QTreeWidgetItem*> marked;
        for (QTreeWidgetItem* i = tree->FirstSelected(); i; i = tree->NextSelectedSibling(i))
            marked.push_back(i);
        EXPECT_EQ(marked, c.marked);
    }
    // Two marked files: Remove asks string 251 and subtracts both sizes.
    tree->ClickAt(at(files[0]), false);
    tree->ClickAt(at(files[1]), true);
    TestMessages().Answer({Msg::IdYes});
    window->OnRemove();
    EXPECT_EQ(TestMessages().Texts().back(),
              "Are you sure you want to remove the selected files from the disc layout?");
    EXPECT_EQ(window->LayoutSize(), 7000);
    EXPECT_EQ(window->FileCount(), 1);
}

// Rows dragged from the tune library's track list add each track's file under the target
// folder in list order; a name already there is refused (string 249) while the others go in;
// a file dragged from elsewhere arrives the same way.
TEST_F(DataBurnerTest, LibraryTracksDroppedOnTheLayout)
{
    auto window = Open();
    CNewTreeCtrl* tree = window->Tree();
    tree->resize(400, 400);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    const QString album = m_src + "/Album";
    g_LibraryDrag.active = true;
    EXPECT_TRUE(DropOnTree(*tree, *LibraryRowsDrag({album + "/two.wav", album + "/one.wav",
                                                    album + "/Disc/three.wav"})));
    EXPECT_FALSE(g_LibraryDrag.active);
    EXPECT_EQ(ChildNames(root), QStringList({"two.wav", "one.wav", "three.wav"}));
    EXPECT_EQ(window->LayoutSize(), 15000);
    EXPECT_EQ(window->FileCount(), 3);
    EXPECT_EQ(window->FolderCount(), 0);

    const size_t shown = TestMessages().Texts().size();
    EXPECT_TRUE(DropOnTree(*tree, *LibraryRowsDrag({album + "/one.wav", m_src + "/loose.txt"})));
    ASSERT_EQ(TestMessages().Texts().size(), shown + 1);
    EXPECT_EQ(TestMessages().Texts().back(),
              "ERROR: Cannot add this folder. A folder with the same name already exists.");
    EXPECT_EQ(ChildNames(root), QStringList({"two.wav", "one.wav", "three.wav", "loose.txt"}));
    EXPECT_EQ(window->LayoutSize(), 15100);

    WriteFileBytes(m_src + "/extra.bin", QByteArray(10, 'x'));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(m_src + "/extra.bin")});
    EXPECT_TRUE(DropOnTree(*tree, files));
    EXPECT_EQ(window->LayoutSize(), 15110);
    EXPECT_EQ(window->FileCount(), 5);

    // A layout tree with no burner behind it takes nothing.
    CNewTreeCtrl alone;
    alone.resize(200, 200);
    EXPECT_FALSE(DropOnTree(alone, *LibraryRowsDrag({album + "/one.wav"})));
    EXPECT_FALSE(alone.DropTracks({{album + "/one.wav", "T", "A", "B"}}));
}

TEST_F(DataBurnerTest, BurnThenImportTheSession)
{
    {
        auto window = Open();
        window->AddFolder(m_src + "/Album");
        window->LabelEdit()->setText("FIRST");
        std::vector<int> results;
        QObject::connect(window.get(), &CDataBurner::burnFinished,
                         [&](int r) { results.push_back(r); });
        ASSERT_TRUE(window->OnBurn());
        TestMessages().Answer({Msg::IdNo});  // keep burning
        window->close();
        EXPECT_TRUE(window->IsBurning());
        ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 60000));
        EXPECT_EQ(results, std::vector<int>{IDataBurnReport::kDone});
        // The test drive is an image file: no disc to take out.
        EXPECT_EQ(TestMessages().Texts().back(),
                  "SUCCESS: The disc image has been written successfully to " + m_image);
    }
    m_importRow = 1;
    auto window = Open();
    EXPECT_EQ(m_importShown, 1);
    QTreeWidgetItem* root = window->Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    EXPECT_EQ(root->child(0)->text(0), "Album");
    EXPECT_EQ(window->LabelEdit()->text(), "FIRST");
    const int64_t base = window->BaseSize();
    EXPECT_GT(base, 0);
    EXPECT_EQ(window->LayoutSize(), base);
    window->AddFolder(m_src + "/loose.txt");
    EXPECT_EQ(window->LayoutSize(), base + 100);
    // Removing an imported folder keeps the layout size.
    window->Tree()->ClearSelection();
    for (int i = 0; i < root->childCount(); ++i)
        root->child(i)->setSelected(root->child(i)->text(0) == "Album");
    TestMessages().Answer({Msg::IdYes});
    window->OnRemove();
    EXPECT_EQ(window->LayoutSize(), base + 100);
    TestMessages().Answer({Msg::IdYes});
    window->OnRemoveAll();
    EXPECT_EQ(window->LayoutSize(), base);
}

TEST_F(DataBurnerTest, WithoutARecorderAnImageFileIsBurnedAndReadsBack)
{
    BurnService::Instance().ClearTestDrives();
    CDataBurner window;
    const QString chosen = TestFolder() + "/out";  // no extension: ".iso" is added
    window.m_chooseImageFile = [&](const QString&) { return chosen; };
    ASSERT_TRUE(WaitUntil([&] { return window.Tree()->topLevelItemCount() > 0; }, 20000));
    if (window.DriveCombo()->count() != 1) GTEST_SKIP() << "this machine has a disc recorder";
    // No recorder: the box, then the window says why Burn Disc is off and what to choose.
    EXPECT_EQ(TestMessages().Texts().back(),
              "ERROR: Could not find any CD recorders in your system. ");
    EXPECT_EQ(window.DriveCombo()->itemText(0), QString::fromUtf8("Image file\u2026"));
    QPushButton* burn = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == "Burn Disc") burn = b;
    ASSERT_NE(burn, nullptr);
    EXPECT_FALSE(burn->isEnabled());
    EXPECT_EQ(window.DiscText(),
              QString::fromUtf8("No disc recorder was found: choose \"Image file\u2026\" to burn a "
                                "disc image."));
    emit window.DriveCombo()->activated(0);
    ASSERT_EQ(window.DriveCombo()->count(), 2);
    EXPECT_EQ(window.DriveCombo()->currentIndex(), 0);
    EXPECT_EQ(window.DriveCombo()->itemText(0), "Image file " + chosen + ".iso");
    EXPECT_TRUE(burn->isEnabled());
    window.AddFolder(m_src + "/Album");
    window.LabelEdit()->setText("IMAGED");
    std::vector<int> results;
    QObject::connect(&window, &CDataBurner::burnFinished, [&](int r) { results.push_back(r); });
    ASSERT_TRUE(window.OnBurn());
    ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 60000));
    EXPECT_EQ(results, std::vector<int>{IDataBurnReport::kDone});
    EXPECT_EQ(TestMessages().Texts().back(),
              "SUCCESS: The disc image has been written successfully to " + chosen + ".iso");
    QString listing;
    ASSERT_TRUE(RunFormatTool("xorriso", {"-indev", chosen + ".iso", "-find", "/", "-type", "f"},
                              &listing));
    for (const char* file : {"'/Album/one.wav'", "'/Album/two.wav'", "'/Album/Disc/three.wav'"})
        EXPECT_TRUE(listing.contains(QLatin1String(file))) << listing.toStdString();
    const QString extracted = TestFolder() + "/two.wav";
    ASSERT_TRUE(RunFormatTool("xorriso", {"-osirrox", "on", "-indev", chosen + ".iso", "-extract",
                                          "/Album/two.wav", extracted}));
    EXPECT_EQ(ReadFileBytes(extracted), QByteArray(5000, '2'));
}

// The image file chosen with "Image file…" from the fixture's window: its row selected and
// described (disc text) as the window describes a disc.
void ChooseImageFile(CDataBurner& window, const QString& path)
{
    window.m_chooseImageFile = [path](const QString&) { return path; };
    emit window.DriveCombo()->activated(window.DriveCombo()->count() - 1);
    ASSERT_EQ(window.DriveCombo()->itemText(window.DriveCombo()->currentIndex()),
              "Image file " + path);
}

// The blocks an ISO 9660 image says it has (its primary volume descriptor's volume space size).
int64_t IsoVolumeBlocks(const QByteArray& image)
{
    if (image.size() < 17 * 2048 || image.mid(16 * 2048 + 1, 5) != "CD001") return -1;
    const auto* b = reinterpret_cast<const uint8_t*>(image.constData() + 16 * 2048 + 80);
    return int64_t(b[0]) | int64_t(b[1]) << 8 | int64_t(b[2]) << 16 | int64_t(b[3]) << 24;
}

// The row of a chosen image file says what the file holds: nothing (blank), a disc image, or
// other data, which is no blank disc.
TEST_F(DataBurnerTest, AnImageFilesRowSaysWhatTheFileHolds)
{
    const QString image = TestFolder() + "/made.iso";
    ASSERT_TRUE(RunFormatTool(
        "xorriso", {"-outdev", image, "-volid", "MADE", "-map", m_src + "/Album", "/Album"}));
    struct Case {
        const char* name;
        QString path;
        QByteArray content;  // written first unless empty
        QString shown;       // the disc text starts with it
    };
    const Case cases[] = {
        {"new file", TestFolder() + "/new.iso", {}, "DVD-RAM, Blank, "},
        {"other data", TestFolder() + "/data.iso", QByteArray(3 << 20, 'd'), "DVD-RAM, 3.00 MB, "},
        {"disc image", image, {}, "DVD-RAM, "},
    };
    auto window = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.isEmpty()) WriteFileBytes(c.path, c.content);
        ChooseImageFile(*window, c.path);
        EXPECT_TRUE(window->DiscText().startsWith(c.shown)) << window->DiscText().toStdString();
        EXPECT_FALSE(window->DiscText().contains("Blank") && !c.shown.contains("Blank"))
            << window->DiscText().toStdString();
    }
    EXPECT_TRUE(window->DiscText().contains("MADE")) << window->DiscText().toStdString();
}

// Burned over a longer file of other data (asked first, the data is overwritten), an image
// file holds the new image only, not the old file's tail; a burn that fails on the way (here a
// file-size limit, as a full disk does) leaves the old file whole. Written to libburn's own
// stdio: drive; no work file is left beside it.
TEST_F(DataBurnerTest, ABurnOverAnImageFileLeavesTheNewImageOrTheOldFile)
{
    const QString path = TestFolder() + "/over.iso";
    QByteArray old(4 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < old.size(); ++i) old[i] = char(i % 251);
    auto window = Open();
    window->AddFolder(m_src + "/Album");
    window->LabelEdit()->setText("OVER");
    std::vector<int> results;
    QObject::connect(window.get(), &CDataBurner::burnFinished,
                     [&](int r) { results.push_back(r); });
    for (const bool fails : {true, false}) {
        SCOPED_TRACE(fails ? "the burn fails" : "the burn ends well");
        WriteFileBytes(path, old);
        ChooseImageFile(*window, path);
        TestMessages().Clear();
        TestMessages().Answer({Msg::IdYes});  // "Burn anyway?"
        results.clear();
        {
            std::optional<FileSizeLimit> limit;
            if (fails) limit.emplace(64 * 1024);  // far less than the image
            ASSERT_TRUE(window->OnBurn());
            ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 60000));
        }
        ASSERT_FALSE(TestMessages().Texts().empty());
        EXPECT_TRUE(TestMessages().Texts()[0].startsWith("The disc holds data"));
        const QByteArray now = ReadFileBytes(path);
        if (fails) {
            EXPECT_EQ(results, std::vector<int>{IDataBurnReport::kFailed});
            EXPECT_TRUE(now == old) << "the old file changed";
        } else {
            EXPECT_EQ(results, std::vector<int>{IDataBurnReport::kDone});
            const int64_t blocks = IsoVolumeBlocks(now);
            ASSERT_GT(blocks, 0);
            EXPECT_LT(now.size(), old.size());
            EXPECT_EQ(now.size(), blocks * 2048) << "the image and nothing after it";
            QString listing;
            ASSERT_TRUE(
                RunFormatTool("xorriso", {"-indev", path, "-find", "/", "-type", "f"}, &listing));
            EXPECT_TRUE(listing.contains("'/Album/two.wav'")) << listing.toStdString();
        }
        const QStringList hidden =
            QDir(TestFolder()).entryList({".*wavor-work*"}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(hidden.isEmpty()) << hidden.join(",").toStdString();
    }
}

// The burn writes the image file the drive watcher looks at: that is no disc put in by someone
// else, and nothing is offered for import, neither while the burn's closing message is open nor
// over the question of a window closed during the burn (a click meant for the question would
// land in the import window).
TEST_F(DataBurnerTest, TheBurnsOwnWritesOpenNoImportWindow)
{
    auto window = Open();
    ASSERT_EQ(m_importShown, 0);  // blank
    std::vector<int> results;
    QObject::connect(window.get(), &CDataBurner::burnFinished,
                     [&](int r) { results.push_back(r); });
    // Each box stays open until three looks of the watcher (two seconds apart) after the burn.
    QElapsedTimer sinceEnd;
    HeldBoxes boxes({QStringLiteral("SUCCESS"), QStringLiteral("A disc is being burned.")}, [&] {
        if (m_importShown > 0) return true;
        if (!sinceEnd.isValid()) sinceEnd.start();
        return sinceEnd.elapsed() > 6500;
    });
    for (const bool closeDuringBurn : {false, true}) {
        SCOPED_TRACE(closeDuringBurn ? "closed during the burn" : "left open");
        window->AddFolder(m_src + (closeDuringBurn ? "/loose.txt" : "/Album"));
        results.clear();
        sinceEnd.invalidate();
        m_importShown = 0;
        ASSERT_TRUE(window->OnBurn());
        if (closeDuringBurn) window->close();
        ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 60000));
        EXPECT_EQ(results, std::vector<int>{IDataBurnReport::kDone});
        EXPECT_EQ(m_importShown, 0);
    }
    EXPECT_EQ(boxes.Shown(), QStringList({"SUCCESS", "A disc is being burned.", "SUCCESS"}));
    EXPECT_FALSE(window->IsBurning());
}

// Closing the window during a burn on libburn's own image drive: on yes the burn is cancelled
// (or ends by itself first) and the window stays until the burn's end has arrived, then goes,
// its thread ended and nothing announced: the user asked to stop.
TEST_F(DataBurnerTest, ClosingDuringABurnClosesOnceTheBurnHasEnded)
{
    auto window = Open();
    window->AddFolder(m_src + "/Album");
    std::vector<int> results;
    bool hiddenBeforeTheEnd = false;
    QObject::connect(window.get(), &CDataBurner::burnFinished, [&](int r) {
        hiddenBeforeTheEnd = !window->isVisible();
        results.push_back(r);
    });
    window->show();
    ASSERT_TRUE(window->OnBurn());
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdYes});
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->IsBurning());
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }, 60000));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0], IDataBurnReport::kFailed);
    EXPECT_FALSE(hiddenBeforeTheEnd);
    EXPECT_FALSE(window->BurnThreadRunning());
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("A disc is being burned."));
}

// The window reads its texts from the string table: it shows the words it always showed.
TEST_F(DataBurnerTest, TheWindowShowsItsWords)
{
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), "Data Disc Burner");
    QStringList shown;
    for (const QLabel* label : window->findChildren<QLabel*>()) shown << label->text();
    for (const char* label : {"Disc Burners:", "Disc Label:", "Files:", "Folders:"})
        EXPECT_TRUE(shown.contains(label)) << label;
    EXPECT_TRUE(window->DiscText().endsWith(" MB avail")) << window->DiscText().toStdString();
}

// Unless the Options window says otherwise, a burn writes Joliet names beside the ISO 9660
// ones: a long name reads back whole.
TEST_F(DataBurnerTest, ABurnWritesJolietNamesByDefault)
{
    WriteFileBytes(m_src + "/Album/A rather long track name.wav", QByteArray(10, 'n'));
    auto window = Open();
    window->AddFolder(m_src + "/Album");
    std::vector<int> results;
    QObject::connect(window.get(), &CDataBurner::burnFinished,
                     [&](int r) { results.push_back(r); });
    ASSERT_TRUE(window->OnBurn());
    ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }, 60000));
    ASSERT_EQ(results, std::vector<int>{IDataBurnReport::kDone});
    QString info, listing;
    ASSERT_TRUE(RunFormatTool("isoinfo", {"-d", "-i", m_image}, &info));
    EXPECT_FALSE(info.contains("NO Joliet present")) << info.toStdString();
    ASSERT_TRUE(RunFormatTool("isoinfo", {"-i", m_image, "-J", "-f"}, &listing));
    EXPECT_TRUE(listing.contains("/Album/A rather long track name.wav")) << listing.toStdString();
}

// A disc written by another program while a question of the window is open is offered for
// import once the question is answered, not over it.
TEST_F(DataBurnerTest, ADiscChangeWaitsForAnOpenQuestion)
{
    auto window = Open();
    ASSERT_EQ(m_importShown, 0);
    window->AddFolder(m_src + "/loose.txt");
    QTreeWidgetItem* root = window->Tree()->topLevelItem(0);
    ASSERT_EQ(root->childCount(), 1);
    root->setSelected(false);
    root->child(0)->setSelected(true);
    QElapsedTimer sinceWrite;
    int importsWhileOpen = -1;
    HeldBoxes boxes({QStringLiteral("Are you sure")}, [&] {
        if (!sinceWrite.isValid()) {
            EXPECT_TRUE(RunFormatTool("xorriso", {"-outdev", m_image, "-volid", "OTHER", "-map",
                                                  m_src + "/Album", "/Other"}));
            sinceWrite.start();
        }
        importsWhileOpen = m_importShown;
        return m_importShown > 0 || sinceWrite.elapsed() > 6500;
    });
    window->OnRemove();
    EXPECT_EQ(boxes.Shown(), QStringList({"Are you sure"}));
    EXPECT_EQ(importsWhileOpen, 0) << "no window over the open question";
    EXPECT_TRUE(WaitUntil([&] { return m_importShown == 1; }, 20000));
}

TEST_F(DataBurnerTest, AnImageFileThatIsNoRegularFileIsRefused)
{
    const QString folder = TestFolder() + "/folder.iso", fifo = TestFolder() + "/fifo.iso";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    CDataBurner window;
    ASSERT_TRUE(WaitUntil([&] { return window.DriveCombo()->count() > 1; }, 20000));
    const int rows = window.DriveCombo()->count();
    for (const QString& path : {folder, fifo}) {
        SCOPED_TRACE(path.toStdString());
        window.m_chooseImageFile = [path](const QString&) { return path; };
        TestMessages().Clear();
        emit window.DriveCombo()->activated(rows - 1);
        EXPECT_EQ(window.DriveCombo()->count(), rows);
        EXPECT_EQ(window.DriveCombo()->currentIndex(), 0);
        EXPECT_EQ(TestMessages().Texts(),
                  std::vector<QString>{"The image file " + path + " cannot be written."});
    }
}

TEST_F(DataBurnerTest, ADiscWrittenAfterOpeningIsNoticedAndNotOverwrittenUnasked)
{
    auto window = Open();
    EXPECT_EQ(m_importShown, 0);  // blank
    // Another program writes a disc into the drive while the window is open.
    ASSERT_TRUE(RunFormatTool(
        "xorriso", {"-outdev", m_image, "-volid", "OTHER", "-map", m_src + "/Album", "/Other"}));
    const QByteArray before = ReadFileBytes(m_image);
    m_importRow = 0;  // a new session, without the disc's files
    ASSERT_TRUE(WaitUntil([&] { return m_importShown == 1; }, 20000));
    EXPECT_TRUE(window->DiscText().contains("OTHER")) << window->DiscText().toStdString();
    window->AddFolder(m_src + "/loose.txt");
    TestMessages().Clear();
    TestMessages().Answer({Msg::IdNo});
    EXPECT_FALSE(window->OnBurn());
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts()[0].startsWith("The disc holds data"));
    EXPECT_FALSE(window->IsBurning());
    EXPECT_EQ(ReadFileBytes(m_image), before);
}

// The layout buttons are off until a disc is ready (always, without a recorder): each must still
// show its label, not a blank face, so that the window says what it will offer.
TEST_F(DataBurnerTest, DisabledLayoutButtonsStillShowTheirLabels)
{
    CDataBurner window;
    window.show();
    for (const char* label : {"Add Files", "Add Folder", "New Folder", "Remove"}) {
        SCOPED_TRACE(label);
        QPushButton* button = nullptr;
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == label) button = b;
        ASSERT_NE(button, nullptr);
        button->setEnabled(false);
        QImage image(button->size(), QImage::Format_RGB32);
        button->render(&image);
        // The face is what most pixels show; the label's strokes must stand out from it.
        std::vector<QRgb> pixels;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
        std::nth_element(pixels.begin(), pixels.begin() + pixels.size() / 2, pixels.end(),
                         [](QRgb a, QRgb b) { return qGray(a) < qGray(b); });
        const QColor face = QColor::fromRgb(pixels[pixels.size() / 2]);
        double strongest = 1.0;
        for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                strongest = std::max(strongest, CxShadeButton::ContrastRatio(
                                                    QColor::fromRgb(image.pixel(x, y)), face));
        EXPECT_GE(strongest, 2.0);
    }
}

}  // namespace
