// shell/MainFrameDrop.cpp — files dropped on the main window, and the tip-of-the-day item that
// every menu bar but the tune library's gets under "&Help".
#include "MainFrame.h"

#include "FrameStatus.h"
#include "WavorCommandIds.h"

#include "engine/RunGlobals.h"
#include "engine/TempNames.h"
#include "platform/messages/MessageBox.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"
#include "platform/ui/UiApp.h"
#include "platform/ui/UiDocument.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QUrl>
#include <optional>

namespace {

struct ConversionRule {
    const char* extension;  // lower case, without the dot
    DropConversion kind;
    int statusTextId;  // shown while converting
    int errorTextId;   // shown when the conversion fails
};

// clang-format off
constexpr ConversionRule kConversionRules[] = {
    {"mp3",  DropConversion::Mp3,  kStringConvertingMp3,  kStringMp3ConvertFailed},
    {"mp2",  DropConversion::Mp3,  kStringConvertingMp3,  kStringMp3ConvertFailed},
    {"mpa",  DropConversion::Mp3,  kStringConvertingMp3,  kStringMp3ConvertFailed},
    {"aif",  DropConversion::Aiff, kStringConvertingAiff, kStringAiffConvertFailed},
    {"aiff", DropConversion::Aiff, kStringConvertingAiff, kStringAiffConvertFailed},
    {"wma",  DropConversion::Wma,  kStringConvertingWma,  kStringWmaConvertFailed},
};
// clang-format on

std::optional<ConversionRule> ConversionFor(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    for (const ConversionRule& rule : kConversionRules)
        if (ext == QLatin1String(rule.extension)) return rule;
    return std::nullopt;
}

// MP3 and AIFF converters fail with a negative result, the WMA converter with any nonzero one.
bool ConversionFailed(DropConversion kind, int result)
{
    return kind == DropConversion::Wma ? result != 0 : result < 0;
}

// The wave beside the dropped file; a different free name when anything exists under that
// name already (a recording, even a dangling link), so that a conversion never overwrites a
// file nor writes where a link points.
QString WaveNameFor(const QString& path)
{
    const QFileInfo info(path);
    return FreeFileName(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".wav"));
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    OnDropFiles(paths, event->position().toPoint());
}

void CMainFrame::OnDropFiles(const QStringList& paths, QPoint framePoint)
{
    for (const QString& given : paths) {
        const QString path = AbsoluteCleanPath(given);
        if (m_hooks.dropOnBurner && m_hooks.dropOnBurner(path, framePoint)) continue;
        QString openPath = path;
        if (NeedsConversion(path) && !ConvertToWave(path, openPath))
            return;  // reported; the rest is not processed
        OpenFileAsUser(openPath);
    }
}

QStringList CMainFrame::ConvertedExtensions()
{
    QStringList extensions;
    for (const ConversionRule& rule : kConversionRules)
        extensions.append(QLatin1String(rule.extension));
    return extensions;
}

bool CMainFrame::NeedsConversion(const QString& path)
{
    return ConversionFor(path).has_value();
}

bool CMainFrame::ConvertToWave(const QString& path, QString& wavePath)
{
    const std::optional<ConversionRule> rule = ConversionFor(path);
    if (!rule) return true;  // opened as it is
    wavePath = WaveNameFor(path);
    // The decoders stop on the user's stop; one pressed during an earlier run is not for this.
    g_bAbort = 0;
    m_status->SetStatusTextId(rule->statusTextId);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = m_hooks.convert ? m_hooks.convert(rule->kind, path, wavePath) : -1;
    QApplication::restoreOverrideCursor();
    m_status->SetStatusTextId(kStringReady);
    if (wavePath.isEmpty() || ConversionFailed(rule->kind, result)) {
        ShowMessageId(rule->errorTextId, Msg::Ok | Msg::IconError);
        return false;
    }
    return true;
}

void CMainFrame::OnInitMenu(QMenuBar* menuBar)
{
    if (!menuBar) return;
    const QList<QAction*> topItems = menuBar->actions();
    if (!topItems.isEmpty() && topItems.first()->menu()) {
        const QList<QAction*> firstItems = topItems.first()->menu()->actions();
        if (!firstItems.isEmpty() && CommandIdOf(firstItems.first()) == kCmdTuneLibraryMenu)
            return;  // the tune library's menu bar gets no tip item
    }
    const QString helpText = LoadStringId(kStringHelpMenu);
    const QString tipText = LoadStringId(kStringTipOfTheDayItem);
    QAction* tipItem = CommandAction(AppCmd::kTipOfTheDay, tipText);
    for (QAction* item : topItems) {
        QMenu* popup = item->menu();
        if (!popup || item->text() != helpText) continue;
        const QList<QAction*> helpItems = popup->actions();
        if (helpItems.isEmpty() || helpItems.first()->text() != tipText) {
            QAction* first = helpItems.isEmpty() ? nullptr : helpItems.first();
            popup->insertAction(first, tipItem);
            popup->insertSeparator(first);
        }
        return;
    }
    if (!m_tipMenu) {  // made once, for every menu bar without a help menu
        m_tipMenu = new QMenu(helpText, this);
        m_tipMenu->addAction(tipItem);
    }
    menuBar->addMenu(m_tipMenu);
    menuBar->update();
}
