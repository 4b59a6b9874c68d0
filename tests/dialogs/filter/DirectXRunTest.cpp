// The DirectX plug-in window end to end on real program objects and the real libFxlink30.so:
// the window opened by its menu command, LADSPA plug-ins added through the library's insert
// dialog and set on their generated pages, runs over 8-, 16-, 24-bit and float WAVs compared
// with the input and with sox's ladspa effect, effect tails, chains kept as presets, closing
// during a run, and the window without the library.
#include "dialogs/filter/DirectXEnum.h"
#include "dialogs/filter/FilterDialogFactory.h"
#include "dialogs/filter/FilterRunService.h"
#include "document/WavorDoc.h"
#include "shell/AdapterLoader.h"
#include "shell/FilterDialogHook.h"
#include "tests/shell/ProgramFrameFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstring>

namespace {

constexpr unsigned kDirectXCommand = 32973;  // Filter > DirectX Filters...

// The library bound as the program binds it, before the frame and after it.
struct DirectXLibraryBound {
    QByteArray oldPath = qgetenv("LADSPA_PATH");
    std::unique_ptr<CFxlinkLoader> loader;
    explicit DirectXLibraryBound(bool bind)
    {
        // A plug-in folder of our own keeps the window's enumeration short.
        const QString folder = TestFolder() + "/ladspa";
        QDir().mkpath(folder);
        for (const char* file : {"amp.so", "delay.so"})
            QFile::link(QString("/usr/lib/ladspa/") + file, folder + '/' + file);
        qputenv("LADSPA_PATH", QFile::encodeName(folder));
        if (bind)
            loader = std::make_unique<CFxlinkLoader>(QFileInfo(FXLINK_LIBRARY).absolutePath());
    }
    ~DirectXLibraryBound()
    {
        loader.reset();
        qputenv("LADSPA_PATH", oldPath);
    }
};

struct DirectXProgram : DirectXLibraryBound, ProgramFrame {
    explicit DirectXProgram(bool bind = true) : DirectXLibraryBound(bind)
    {
        SetFilterRunner([this](int type, COvFilter* f, IFilterDialogLink* d, bool preview,
                               int mode) { return frame->RunFilter(type, f, d, preview, mode); });
        SetCreateFilterDialog(&CreateFilterDialog);
    }
    ~DirectXProgram()
    {
        SetCreateFilterDialog(nullptr);
        SetFilterRunner(nullptr);
    }
    CDirectXEnum* OpenWindow()
    {
        if (!frame->TriggerCommand(kDirectXCommand)) return nullptr;
        return dynamic_cast<CDirectXEnum*>(frame->FilterDialog(kDirectXCommand));
    }
};

// A file made by sox: white noise, `seconds` long.
QString DirectXNoiseWav(const QString& name, const QStringList& format, int channels,
                        double seconds = 0.5)
{
    const QString path = TestFolder() + "/" + name;
    QStringList args = {"-n", "-r", "44100", "-c", QString::number(channels)};
    args << format << path << "synth" << QString::number(seconds) << "whitenoise"
         << "vol"
         << "0.5";
    return QProcess::execute("sox", args) == 0 ? path : QString();
}

// The samples of a WAV's data chunk in units of its own last bit (floats at 24-bit steps).
struct DirectXWavData {
    int bits = 0;
    bool isFloat = false;
    std::vector<double> samples;
};
DirectXWavData ReadDirectXWavData(const QString& path)
{
    QFile f(path);
    DirectXWavData w;
    if (!f.open(QIODevice::ReadOnly)) return w;
    const QByteArray all = f.readAll();
    const qsizetype fmt = all.indexOf("fmt ");
    const qsizetype data = all.indexOf("data", fmt);
    if (fmt < 0 || data < 0) return w;
    const auto* p = reinterpret_cast<const uint8_t*>(all.constData());
    uint16_t tag = 0, bits = 0;
    std::memcpy(&tag, p + fmt + 8, 2);
    std::memcpy(&bits, p + fmt + 22, 2);
    w.bits = bits;
    w.isFloat = tag == 3 || (tag == 0xFFFE && bits == 32 && p[fmt + 32] == 3);
    uint32_t size = 0;
    std::memcpy(&size, p + data + 4, 4);
    const int width = bits / 8;
    const qsizetype end = std::min<qsizetype>(all.size(), data + 8 + qsizetype(size));
    for (qsizetype at = data + 8; at + width <= end; at += width) {
        const uint8_t* s = p + at;
        double v = 0;
        if (w.isFloat) {
            float x;
            std::memcpy(&x, s, 4);
            v = double(x) * 8388607.0;
        } else if (width == 1) {
            v = int(s[0]) - 128;
        } else if (width == 2) {
            v = int16_t(s[0] | s[1] << 8);
        } else if (width == 3) {
            v = int32_t(uint32_t(s[0]) << 8 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 24) >> 8;
        }
        w.samples.push_back(v);
    }
    return w;
}

template <class W>
W* DirectXPart(QWidget* window, const char* name)
{
    return window->findChild<W*>(name);
}

// Lets the editor's timer tick a few times (it shows a selection at its second tick).
void DirectXTicks(QWidget* window)
{
    if (QTimer* timer = DirectXPart<QTimer>(window, "ChangeTimer")) timer->setInterval(0);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

QWidget* DirectXInsertDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "DxPluginEnumForm" && w->isVisible()) return w;
    return nullptr;
}

// Adds plug-ins by name through the library's insert dialog.
void DirectXAddPlugins(QWidget* window, const QStringList& names)
{
    DirectXPart<QToolButton>(window, "AddButton")->click();
    QWidget* dialog = DirectXInsertDialog();
    ASSERT_NE(dialog, nullptr);
    auto* list = DirectXPart<QListWidget>(dialog, "PlugList");
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
    DirectXPart<QPushButton>(dialog, "AddButton")->click();
    DirectXPart<QPushButton>(dialog, "CloseButton")->click();
}

// Selects a plug-in of the window's list, enables it and sets its controls on its page.
void DirectXSetPlugin(QWidget* window, int row, const std::vector<QString>& values)
{
    auto* list = DirectXPart<QListWidget>(window, "ChainCheckList");
    list->setCurrentRow(row);
    DirectXTicks(window);
    list->item(row)->setCheckState(Qt::Checked);
    for (size_t i = 0; i < values.size(); ++i) {
        auto* edit =
            DirectXPart<QLineEdit>(window, QString("Edit%1").arg(i).toLatin1().constData());
        ASSERT_NE(edit, nullptr) << i;
        edit->setText(values[i]);
        emit edit->editingFinished();
    }
    DirectXTicks(window);  // the page is applied at the next tick
}

struct DirectXFormatCase {
    const char* name;
    QStringList soxFormat;
};
const DirectXFormatCase kDirectXFormats[] = {
    {"8-bit", {"-b", "8", "-e", "unsigned-integer"}},
    {"16-bit", {"-b", "16", "-e", "signed-integer"}},
    {"24-bit", {"-b", "24", "-e", "signed-integer"}},
    {"float", {"-b", "32", "-e", "floating-point"}},
};

// Runs the window's chain over a file opened as a document; the destination's data.
DirectXWavData DirectXRunOver(DirectXProgram& program, CDirectXEnum* window, const QString& path)
{
    auto* doc = dynamic_cast<CWavorDoc*>(program.app.OpenDocumentFile(path));
    if (!doc) return {};
    program.View()->pane = {};
    window->Run();
    const QString dest = doc->GetDestFileName();
    DirectXWavData out = dest.isEmpty() ? DirectXWavData{} : ReadDirectXWavData(dest);
    program.app.CloseAllDocuments();
    return out;
}

}  // namespace

TEST(DirectXRun, TheChainRunsOverEveryFormatLikeSoxsLadspaEffect)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Engine(), nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier", "Simple Delay Line"});
    ASSERT_EQ(DirectXPart<QListWidget>(window, "ChainCheckList")->count(), 2);
    DirectXSetPlugin(window, 0, {});  // the amplifier at unity gain

    for (const DirectXFormatCase& c : kDirectXFormats) {
        SCOPED_TRACE(c.name);
        const QString in = DirectXNoiseWav(QString("in-%1.wav").arg(c.name), c.soxFormat, 2);
        ASSERT_FALSE(in.isEmpty());
        const DirectXWavData input = ReadDirectXWavData(in);
        const DirectXWavData output = DirectXRunOver(program, window, in);
        ASSERT_EQ(output.samples.size(), input.samples.size());
        // A unity chain changes nothing (a float file to within the program's 24-bit form).
        double worst = 0;
        for (size_t i = 0; i < input.samples.size(); ++i)
            worst = std::max(worst, std::fabs(output.samples[i] - input.samples[i]));
        EXPECT_LE(worst, input.isFloat ? 0.5 : 0.0);
    }

    DirectXSetPlugin(window, 0, {"0.5"});
    for (const DirectXFormatCase& c : kDirectXFormats) {
        SCOPED_TRACE(c.name);
        const QString in = DirectXNoiseWav(QString("mono-%1.wav").arg(c.name), c.soxFormat, 1);
        const QString ref = TestFolder() + QString("/ref-%1.wav").arg(c.name);
        ASSERT_EQ(QProcess::execute("sox", {"-D", in, ref, "ladspa", "amp.so", "amp_mono", "0.5"}),
                  0);
        const DirectXWavData expected = ReadDirectXWavData(ref);
        const DirectXWavData output = DirectXRunOver(program, window, in);
        ASSERT_EQ(output.samples.size(), expected.samples.size());
        double worst = 0;
        for (size_t i = 0; i < expected.samples.size(); ++i)
            worst = std::max(worst, std::fabs(output.samples[i] - expected.samples[i]));
        EXPECT_LE(worst, 1.0);
    }
}

TEST(DirectXRun, ADelaysTailComesOutWholeAndALongOneStopsAfterTwoDrains)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Simple Delay Line"});
    DirectXSetPlugin(window, 0, {"0.1", "1"});  // 0.1 s, fully wet
    const QString in = DirectXNoiseWav("in.wav", {"-b", "16"}, 1, 0.5);
    const DirectXWavData input = ReadDirectXWavData(in);
    DirectXWavData output = DirectXRunOver(program, window, in);
    ASSERT_EQ(output.samples.size(), input.samples.size() + 4410);
    EXPECT_TRUE(
        std::equal(input.samples.begin(), input.samples.end(), output.samples.begin() + 4410));

    // A 1 s delay after 2 s of noise: a 1 s tail, more than the two engine outputs of 32,768
    // bytes (16,384 mono 16-bit samples each) that finishing a run drains.
    DirectXSetPlugin(window, 0, {"1", "1"});
    const QString longer = DirectXNoiseWav("longer.wav", {"-b", "16"}, 1, 2.0);
    const DirectXWavData longInput = ReadDirectXWavData(longer);
    output = DirectXRunOver(program, window, longer);
    ASSERT_EQ(output.samples.size(), longInput.samples.size() + 2 * 16384);
    EXPECT_TRUE(std::equal(longInput.samples.begin(), longInput.samples.begin() + 2 * 16384 + 44100,
                           output.samples.begin() + 44100));
}

TEST(DirectXRun, AStereoPluginOnAMonoFileFailsTheRun)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Stereo Amplifier"});
    DirectXSetPlugin(window, 0, {});
    const QString in = DirectXNoiseWav("mono.wav", {"-b", "16"}, 1);
    const DirectXWavData output = DirectXRunOver(program, window, in);
    EXPECT_TRUE(output.samples.empty());
    // The chain is as it was: the plug-in is still enabled.
    EXPECT_EQ(DirectXPart<QListWidget>(window, "ChainCheckList")->item(0)->checkState(),
              Qt::Checked);
}

TEST(DirectXRun, ChainsArePresetsByNameAndDefaultComesBack)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier"});
    ASSERT_TRUE(window->SaveChain("Zeta"));
    DirectXAddPlugins(window, {"Simple Delay Line"});
    ASSERT_TRUE(window->SaveChain("Alpha"));
    window->close();  // "Default" is saved as the window closes
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFile::exists(CDirectXEnum::StateFilePath()));

    window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    auto* list = DirectXPart<QListWidget>(window, "ChainCheckList");
    EXPECT_EQ(list->count(), 2);  // "Default" came back
    // The box is sorted; choosing "Zeta" loads that chain, whatever its place in the store.
    QComboBox* combo = window->PresetCombo();
    const int zeta = combo->findText("Zeta");
    ASSERT_GE(zeta, 0);
    combo->setCurrentIndex(zeta);
    emit combo->activated(zeta);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Mono Amplifier");

    TestMessages().Answer({Msg::IdYes});
    combo->setCurrentIndex(combo->findText("Alpha"));
    window->OnDeleteChainPreset();
    EXPECT_LT(combo->findText("Alpha"), 0);
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_LT(window->PresetCombo()->findText("Alpha"), 0);  // stays gone
}

TEST(DirectXRun, WithoutTheLibraryTheWindowOpensAndClosesWritingNothing)
{
    DirectXProgram program(false);
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Engine(), nullptr);
    EXPECT_EQ(window->PresetCombo()->count(), 0);
    const QString in = DirectXNoiseWav("in.wav", {"-b", "16"}, 1);
    EXPECT_TRUE(DirectXRunOver(program, window, in).samples.empty());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(CDirectXEnum::StateFilePath()));
}

TEST(DirectXRun, QuittingWithTheWindowOpenReleasesEverything)
{
    DirectXProgram program;
    CDirectXEnum* window = program.OpenWindow();
    ASSERT_NE(window, nullptr);
    DirectXAddPlugins(window, {"Mono Amplifier"});
    DirectXSetPlugin(window, 0, {"0.5"});
    // The frame goes with the window open; the library is freed after it (ASan checks the rest).
}
