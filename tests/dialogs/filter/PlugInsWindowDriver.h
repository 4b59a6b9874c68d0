// tests/dialogs/filter/PlugInsWindowDriver.h — driving the DirectX plug-in window in tests, on real
// program objects and the real libFxlink30.so: the library bound with a plug-in folder of the
// test's own, WAVs made by sox and read back, plug-ins added through the library's insert dialog
// and set on their generated pages, and runs over a document. Header only: for the window test
// executables that link the shell and define FXLINK_LIBRARY.
#pragma once
#include "dialogs/filter/PlugInsWindow.h"
#include "document/WavorDoc.h"
#include "shell/AdapterLoader.h"
#include "shell/FrameToolWindows.h"
#include "shell/WavorCommandIds.h"
#include "tests/dialogs/filter/FilterWindowsFrame.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// The library bound as the program binds it, before the frame and after it.
struct DirectXLibraryBound {
    QByteArray oldPath = qgetenv("LADSPA_PATH");
    std::unique_ptr<CFxlinkLoader> loader;
    explicit DirectXLibraryBound(bool bind, std::initializer_list<const char*> files)
    {
        // A plug-in folder of our own keeps the window's enumeration short.
        const QString folder = TestFolder() + "/ladspa";
        QDir().mkpath(folder);
        for (const char* file : files)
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

struct DirectXProgram : DirectXLibraryBound, FilterWindowsFrame {
    explicit DirectXProgram(bool bind = true,
                            std::initializer_list<const char*> files = {"amp.so", "delay.so"})
        : DirectXLibraryBound(bind, files)
    {
    }
    CDirectXEnum* OpenWindow()
    {
        if (!frame->TriggerCommand(AppCmd::kPlugInFilters)) return nullptr;
        return dynamic_cast<CDirectXEnum*>(
            frame->ToolWindows().FilterDialog(AppCmd::kPlugInFilters));
    }
};

// A file made by sox: white noise, `seconds` long.
inline QString DirectXNoiseWav(const QString& name, const QStringList& format, int channels,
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
inline DirectXWavData ReadDirectXWavData(const QString& path)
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
inline W* DirectXPart(QWidget* window, const char* name)
{
    return window->findChild<W*>(name);
}

// Lets the editor's timer tick a few times (it shows a selection at its second tick).
inline void DirectXTicks(QWidget* window)
{
    if (QTimer* timer = DirectXPart<QTimer>(window, "ChangeTimer")) timer->setInterval(0);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

inline QWidget* DirectXInsertDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "DxPluginEnumForm" && w->isVisible()) return w;
    return nullptr;
}

// Adds plug-ins by name through the library's insert dialog.
inline void DirectXAddPlugins(QWidget* window, const QStringList& names)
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
inline void DirectXSetPlugin(QWidget* window, int row, const std::vector<QString>& values)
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

// Runs a filter window (the plug-in window, the multi-filter) over a file opened as a
// document; the destination's data.
inline DirectXWavData DirectXRunOver(DirectXProgram& program, CFilterDialog* window,
                                     const QString& path)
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
