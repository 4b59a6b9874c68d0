// The program as a user meets it: a recording opened, then File > Save Source As with the
// program's own save window (type AIFF chosen in the window) and File > File Info, both reached
// through the menu bar. With WAVOR_SHOT_DIR set, each window is grabbed into that folder.
#include "shell/MainFrame.h"
#include "shell/WavorApp.h"

#include "dialogs/edit/FileInfoDlg.h"
#include "dialogs/edit/WaveFileDialogs.h"
#include "engine/ShellServices.h"
#include "engine/WaveIO.h"
#include "platform/profile/Profile.h"
#include "platform/ui/UiMainFrame.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WavBuilder.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <functional>

namespace {

void Shot(QWidget& window, const char* name)
{
    const QString folder = qEnvironmentVariable("WAVOR_SHOT_DIR");
    if (!folder.isEmpty()) window.grab().save(folder + QLatin1Char('/') + QLatin1String(name));
}

// The menu item of a command in the frame's menu bar; null when the bar has none.
QAction* MenuItem(QMenuBar* bar, unsigned id)
{
    QList<QMenu*> menus;
    for (QAction* item : bar->actions())
        if (item->menu()) menus << item->menu();
    while (!menus.isEmpty()) {
        QMenu* menu = menus.takeFirst();
        for (QAction* item : menu->actions()) {
            if (item->menu()) menus << item->menu();
            if (UiMainFrame::CommandIdOf(item) == id) return item;
        }
    }
    return nullptr;
}

// Runs `act` on the first visible window of type T once the event loop turns inside the
// command (the window runs modally); the timer stops after that.
template <class T>
void WhenShown(const std::function<void(T&)>& act, bool& done)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, &done] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = dynamic_cast<T*>(widget); window && window->isVisible()) {
                timer->stop();
                timer->deleteLater();
                done = true;
                act(*window);
                return;
            }
    });
    timer->start(0);
}

}  // namespace

TEST(WaveFileMenus, SaveAsAndFileInfoFromTheMenuBar)
{
    QDir().mkpath(TestFolder() + "/temp");
    WriteProfileString(kSectionWavor, "TempPath", TestFolder() + "/temp");
    WriteProfileInt(kSectionWavor, "ShowSplash", 0);
    auto app = std::make_unique<CWavorApp>();
    CWavorApp::StartOptions options;
    options.arguments = {QStringLiteral("--no-splash")};
    options.writeDesktopEntry = false;
    ASSERT_TRUE(app->InitInstance(options));
    const QString take = TestFolder() + "/menus/take.wav";
    QDir().mkpath(TestFolder() + "/menus");
    std::vector<int32_t> samples(2 * 4410);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int32_t(i % 600) * 40 - 12000;
    WavBuilder().Format(1, 2, 44100, 16).Samples(samples, 2).WriteTo(take);
    ASSERT_EQ(app->OpenConverted(take), 0);
    TestMessages().Clear();

    QMenuBar* bar = app->GetMainFrame()->menuBar();
    QAction* saveAs = MenuItem(bar, 32803);
    QAction* fileInfo = MenuItem(bar, 32857);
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
    const QString aiff = TestFolder() + "/menus/take.aif";
    uint32_t bytes = 0;
    int channels = 0, rate = 0;
    EXPECT_EQ(CWaveIO::GetFileInfo(aiff, bytes, channels, rate, nullptr, nullptr, true, nullptr, nullptr), 0);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);

    bool infoShown = false;
    QString lengthText, rateText;
    WhenShown<CFileInfo>(
        [&](CFileInfo& window) {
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

    app.reset();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
