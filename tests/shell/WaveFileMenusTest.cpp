// tests/shell/WaveFileMenusTest.cpp — the program as a user meets it: a recording opened, then File
// > Save Source As with the program's own save window (type AIFF chosen in the window) and File >
// File Info, both reached through the menu bar. With WAVOR_SHOT_DIR set, each window is grabbed
// into that folder.
#include "document/DocumentCommandIds.h"
#include "shell/MainFrame.h"
#include "shell/WavorApp.h"

#include "dialogs/edit/EncListDlg.h"
#include "dialogs/edit/FileInfoDlg.h"
#include "dialogs/edit/Mp3EncodeDlg.h"
#include "dialogs/edit/WaveFileDialogs.h"
#include "engine/ShellServices.h"
#include "engine/WaveBuffer.h"
#include "engine/WaveFileHeader.h"
#include "engine/WaveUtils.h"
#include "platform/profile/Profile.h"
#include "tests/shell/MenuBarItem.h"
#include "tests/shell/TestApplication.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <cmath>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Does nothing unless the variable is set. A failed save is ignored, so the pictures have no
// influence on a test's result.
void Shot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR");
    if (!folder.isEmpty()) window.grab().save(folder + QLatin1Char('/') + QLatin1String(name));
}

// Runs `act` on the first visible window of type T once the event loop turns inside the
// command (the window runs modally); the timer stops after that.
template <class T>
void WhenShown(const std::function<void(T&)>& act, bool& done)
{
    // Call this before the command that opens the window, because that command returns only after
    // the modal window has closed. The timer lives on the heap since it outlasts this call. It
    // keeps a copy of `act` but only a reference to `done`, so `done`, and whatever `act` captures
    // by reference, must live until the window has been found.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, &done] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible()) {
                // Stopped before `act` runs, because `act` may turn the event loop again and the
                // timer would then handle the same window twice. deleteLater is used since this
                // code still runs inside the timer's own signal.
                timer->stop();
                timer->deleteLater();
                done = true;
                act(*window);
                return;
            }
    });
    // An interval of 0 fires on each turn of whichever event loop is running, including the nested
    // loop of a modal window.
    timer->start(0);
}

// The program started with a recording open, its settings fresh but for the temp folder.
struct MenuProgram {
    std::unique_ptr<CWavorApp> app;
    QString take;

    // Opens one second of 16-bit stereo as the source. A false result means that the program did
    // not start or the recording did not open, so callers have to assert on it before using Item.
    bool Start()
    {
        app = StartTestApplication();
        if (!app) return false;
        take = TestFolder() + "/menus/take.wav";
        QDir().mkpath(TestFolder() + "/menus");
        std::vector<int32_t> samples(2 * 44100);
        // Samples are interleaved, and the integer division i / 2 gives both channels of a frame
        // the same value. A step of 0.06 radians per frame at 44100 Hz is a tone of about 421 Hz,
        // with a peak of 9000, well inside 16 bits.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int32_t(std::lround(9000 * std::sin(0.06 * double(i / 2))));
        WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(take);
        if (app->OpenConverted(take) != 0) return false;
        // Drops whatever start-up and opening reported, so that a test sees only the messages its
        // own steps cause.
        TestMessages().Clear();
        return true;
    }
    ~MenuProgram() { EndTestApplication(app); }
    QAction* Item(unsigned id) const { return MenuBarItem(app->GetMainFrame()->menuBar(), id); }
};

// What ffprobe reads of a file's first audio stream: "codec,channels,bit rate" (the stream's
// own rate, without the container's share).
QString Probe(const QString& file)
{
    // If ffprobe is missing or cannot read the file, the output is empty and splitting it gives
    // one field instead of three; callers check the count before they index. simplified() removes
    // the line end after the last field.
    QProcess probe;
    probe.start(QStandardPaths::findExecutable(QStringLiteral("ffprobe")),
                {"-v", "error", "-select_streams", "a:0", "-show_entries",
                 "stream=codec_name,channels,bit_rate", "-of", "csv=p=0", file});
    probe.waitForFinished(-1);
    return QString::fromUtf8(probe.readAllStandardOutput()).simplified();
}

// This process's standard error, caught into a file while it lives.
class CaughtStandardError {
public:
    explicit CaughtStandardError(const QString& path) : m_path(path)
    {
        // Text still buffered belongs to the old destination, so it is flushed before the switch.
        // Redirecting descriptor 2 itself, rather than the stream, also catches child processes
        // such as the encoder, which inherit the descriptor.
        std::fflush(stderr);
        m_saved = ::dup(2);
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~CaughtStandardError() { Release(); }
    // Puts standard error back and returns what was caught. The flush comes first so that buffered
    // text still lands in the file. m_saved is -1 afterwards, so the destructor's second call does
    // not restore again and merely rereads the file.
    QByteArray Release()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
        }
        QFile file(m_path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

private:
    QString m_path;
    int m_saved = -1;
};

}  // namespace

TEST(WaveFileMenus, AFreshProgramSavesMp3UnderAWaveTypeThroughTheEditedLameLine)
{
    // A new user: no encoder set up. Save As keeps the type "Wave File" and types a name ending
    // in .mp3: the name chooses MP3, the MP3 Encode window shows lame's line, the user edits
    // the bit rate in it, and the file written is an MP3 at that rate. lame's running output
    // stays out of the program's standard error.
    MenuProgram program;
    ASSERT_TRUE(program.Start());
    bool saveShown = false, mp3Shown = false;
    QString shownLine;
    // Both watchers are set before the command runs, because the encode window opens while the
    // same trigger() call is still in progress. Each watches for its own window type, so the order
    // of setting them does not matter.
    WhenShown<CSaveWaveDialog>(
        [](CSaveWaveDialog& dialog) {
            dialog.selectFile(QStringLiteral("take.mp3"));  // typed over the proposed name
            dialog.accept();
        },
        saveShown);
    WhenShown<CMp3Encode>(
        [&shownLine](CMp3Encode& dialog) {
            shownLine = dialog.CommandLineEdit()->text();
            // replace() changes shownLine itself, so after the window closes it holds the edited
            // line with -b32, not the line first shown.
            dialog.CommandLineEdit()->setText(
                shownLine.replace(QStringLiteral("-b128"), QStringLiteral("-b32")));
            Shot(dialog, "mp3-encode-window.png");
            dialog.accept();
        },
        mp3Shown);
    // Starts only after the program is up, so the file holds what the save prints and nothing from
    // start-up.
    CaughtStandardError caught(TestFolder() + "/stderr.txt");
    program.Item(DocCmd::kSaveSourceAs)->trigger();
    const QByteArray printed = caught.Release();
    ASSERT_TRUE(saveShown);
    ASSERT_TRUE(mp3Shown);
    EXPECT_TRUE(shownLine.startsWith(QStringLiteral("lame "))) << shownLine.toStdString();
    // The streamed text is evaluated only when the check fails, that is, when there is a message;
    // front() is not reached on an empty list.
    EXPECT_TRUE(TestMessages().Shown().empty()) << TestMessages().Texts().front().toStdString();
    const QString mp3 = TestFolder() + "/menus/take.mp3";
    const QStringList probed = Probe(mp3).split(QLatin1Char(','));
    ASSERT_EQ(probed.size(), 3) << Probe(mp3).toStdString();
    EXPECT_EQ(probed[0], "mp3");
    // ffprobe reports bits per second, so about 32000 is expected. An ignored edit would give 128,
    // far outside the tolerance of 4.
    EXPECT_NEAR(probed[2].toDouble() / 1000.0, 32.0, 4.0) << "the edited bit rate";
    EXPECT_FALSE(printed.contains("LAME")) << printed.toStdString();
    EXPECT_FALSE(printed.contains("kbps")) << printed.toStdString();
}

TEST(WaveFileMenus, AMissingEncoderProgramIsNamedInAnError)
{
    MenuProgram program;
    ASSERT_TRUE(program.Start());
    // Written after the start, so the path must be read when the save needs the encoder, not once
    // at start-up.
    WriteProfileString(kSectionWavor, "MP3EncoderPath", TestFolder() + "/no/lame");
    bool saveShown = false, mp3Shown = false;
    WhenShown<CSaveWaveDialog>(
        [](CSaveWaveDialog& dialog) {
            dialog.selectFile(QStringLiteral("take.mp3"));
            dialog.accept();
        },
        saveShown);
    WhenShown<CMp3Encode>([](CMp3Encode& dialog) { dialog.accept(); }, mp3Shown);
    program.Item(DocCmd::kSaveSourceAs)->trigger();
    ASSERT_TRUE(mp3Shown);
    ASSERT_EQ(TestMessages().Texts().size(), 1u);
    EXPECT_TRUE(TestMessages().Texts().front().contains(TestFolder() + "/no/lame"));
    EXPECT_EQ(TestMessages().Shown().front().style & Msg::IconMask, unsigned(Msg::IconError));
    // The failed encoding must leave no file under the chosen name.
    EXPECT_FALSE(QFileInfo::exists(TestFolder() + "/menus/take.mp3"));
}

TEST(WaveFileMenus, SaveAsWmaWritesTheCodecAndQualityChosenInItsWindow)
{
    MenuProgram program;
    ASSERT_TRUE(program.Start());
    bool saveShown = false, codecShown = false;
    WhenShown<CSaveWaveDialog>(
        [](CSaveWaveDialog& dialog) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // setCurrentIndex alone does not emit activated(), which Qt sends only for a user's
            // choice; it is emitted by hand so that the window reacts as it would to a click.
            types->setCurrentIndex(2);  // WMA
            emit types->activated(2);
            dialog.accept();
        },
        saveShown);
    WhenShown<CEncListDlg>(
        [](CEncListDlg& dialog) {
            dialog.CodecList()->setCurrentIndex(dialog.CodecList()->findText("WMA version 2"));
            // The recording is stereo, so a mono result can come only from this choice. If the row
            // is missing, the window keeps its own selection and the probe of the written file
            // shows the difference.
            const auto rows =
                dialog.FormatList()->findItems("64 kbit/s, 44100 Hz, mono", Qt::MatchExactly);
            if (!rows.isEmpty()) dialog.FormatList()->setCurrentItem(rows.front());
            Shot(dialog, "wma-codec-window.png");
            dialog.accept();
        },
        codecShown);
    program.Item(DocCmd::kSaveSourceAs)->trigger();
    ASSERT_TRUE(saveShown);
    ASSERT_TRUE(codecShown);
    EXPECT_TRUE(TestMessages().Shown().empty()) << TestMessages().Texts().front().toStdString();
    const QStringList probed = Probe(TestFolder() + "/menus/take.wma").split(QLatin1Char(','));
    ASSERT_EQ(probed.size(), 3);
    EXPECT_EQ(probed[0], "wmav2");
    EXPECT_EQ(probed[1], "1") << "mono, as chosen";
    EXPECT_NEAR(probed[2].toDouble() / 1000.0, 64.0, 8.0);
}

TEST(WaveFileMenus, SaveDestinationAsOffersWavesAndChangesTheResolution)
{
    MenuProgram program;
    ASSERT_TRUE(program.Start());
    // Only a source is open after Start; the clone supplies the destination wave that the save
    // command works on.
    ASSERT_TRUE(program.app->GetMainFrame()->TriggerCommand(DocCmd::kCloneSource));  // Clone Source
    bool saveShown = false;
    int types = 0;
    WhenShown<CSaveWaveDialog>(
        [&types](CSaveWaveDialog& dialog) {
            // Read while the window is open, since it may be gone once trigger() returns.
            types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->count();
            dialog.ResolutionList()->setCurrentIndex(3);  // 24 bit
            emit dialog.ResolutionList()->activated(3);
            // The name is given without an extension; the file is expected as "take 24.wav".
            dialog.selectFile(QStringLiteral("take 24"));
            dialog.accept();
        },
        saveShown);
    program.Item(DocCmd::kSaveDestinationAs)->trigger();
    ASSERT_TRUE(saveShown);
    EXPECT_EQ(types, 2) << "Wave File and All files";
    EXPECT_TRUE(TestMessages().Shown().empty()) << TestMessages().Texts().front().toStdString();
    CWaveBuffer saved(4096, 4096);
    ASSERT_EQ(saved.OpenForRead(TestFolder() + "/menus/take 24.wav", true), 0);
    EXPECT_EQ(saved.GetBitsPerSample(), 24);
    saved.Close();
}

TEST(WaveFileMenus, AMoveOntoAFileTheUserKeepsAsksForAnotherName)
{
    // Moving a wave onto an existing file asks first; "No" offers the program's save window
    // for another name, and the wave goes there.
    MenuProgram program;
    ASSERT_TRUE(program.Start());
    const QString folder = TestFolder() + "/menus";
    const QString moved = folder + "/moved.wav", kept = folder + "/kept.wav";
    QFile::copy(program.take, moved);
    QFile::copy(program.take, kept);
    QFile(kept).resize(1000);  // tells it apart
    bool asked = false;
    WhenShown<QFileDialog>(
        [](QFileDialog& dialog) {
            dialog.selectFile(QStringLiteral("elsewhere.wav"));
            // accept() is virtual, so going through the base class still runs QFileDialog's own
            // version.
            static_cast<QDialog&>(dialog).accept();  // QFileDialog's own is protected
        },
        asked);
    // The answer is queued beforehand because the question appears inside MoveWaveFile, which does
    // not return until it is settled.
    TestMessages().Answer({Msg::IdNo});
    QString destination = kept;
    // `destination` is passed in as the name wanted and comes back as the name used, here the one
    // chosen in the window.
    EXPECT_EQ(CWaveUtils().MoveWaveFile(moved, destination, true), 1);
    EXPECT_TRUE(asked);
    EXPECT_EQ(destination, folder + "/elsewhere.wav");
    EXPECT_TRUE(QFileInfo::exists(destination));
    EXPECT_FALSE(QFileInfo::exists(moved));
    // A full take has over 176000 bytes, so a size of 1000 shows that the kept file was not
    // overwritten.
    EXPECT_EQ(QFileInfo(kept).size(), 1000) << "the file the user kept";
}

TEST(WaveFileMenus, SaveAsAndFileInfoFromTheMenuBar)
{
    auto app = StartTestApplication();
    ASSERT_NE(app, nullptr);
    const QString take = TestFolder() + "/menus/take.wav";
    QDir().mkpath(TestFolder() + "/menus");
    // 4410 frames at 44100 Hz last exactly 0.1 s, which is the "00:00.100" expected from the File
    // Info window below.
    std::vector<int32_t> samples(2 * 4410);
    // A sawtooth from -12000 to 599 * 40 - 12000 = 11960, inside the 16-bit range.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 600) * 40 - 12000;
    WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(take);
    ASSERT_EQ(app->OpenConverted(take), 0);
    TestMessages().Clear();

    QMenuBar* bar = app->GetMainFrame()->menuBar();
    QAction* saveAs = MenuBarItem(bar, DocCmd::kSaveSourceAs);
    QAction* fileInfo = MenuBarItem(bar, DocCmd::kFileInfo);
    ASSERT_NE(saveAs, nullptr);
    ASSERT_NE(fileInfo, nullptr);

    bool saveShown = false;
    WhenShown<CSaveWaveDialog>(
        [](CSaveWaveDialog& dialog) {
            auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            types->setCurrentIndex(3);
            emit types->activated(3);
            Shot(dialog, "save-as-window.png");
            dialog.accept();
        },
        saveShown);
    saveAs->trigger();
    EXPECT_TRUE(saveShown);
    // No name was typed: choosing the type alone has to turn the proposed take.wav into take.aif.
    const QString aiff = TestFolder() + "/menus/take.aif";
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    EXPECT_EQ(wavefile::GetFileInfo(aiff, bytes, channels, rate, true), 0);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);

    bool infoShown = false;
    QString lengthText, rateText;
    WhenShown<CFileInfo>(
        [&](CFileInfo& window) {
            // The texts are copied out here, while the window exists, and compared after the
            // command has returned. The numbers are the control ids of the length and sample rate
            // fields.
            lengthText = window.Field(1140)->text();
            rateText = window.Field(1236)->text();
            Shot(window, "file-info-window.png");
            window.reject();
        },
        infoShown);
    fileInfo->trigger();
    EXPECT_TRUE(infoShown);
    EXPECT_EQ(lengthText.toStdString(), "00:00.100");
    EXPECT_EQ(rateText.toStdString(), "44100");
    EXPECT_TRUE(TestMessages().Shown().empty()) << TestMessages().Texts().front().toStdString();

    EndTestApplication(app);
}
