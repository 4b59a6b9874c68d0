// shell/MainFrameToolbars.cpp — the six toolbars, their docking rows, the level-meter bar host
// and the saved bar layout. Qt's own state blob holds the layout; beside it the frame stores
// the ids of the bars it named, so a layout saved by a differently equipped frame is refused.
#include "MainFrame.h"

#include "MainFrameBars.h"
#include "MeterBarSetup.h"
#include "OvGlobals.h"
#include "StatusBarWithProgress.h"
#include "ToolbarIcons.h"

#include "platform/profile/Profile.h"

#include <QAction>
#include <QDockWidget>
#include <QToolBar>
#include <algorithm>

using MainFrameBars::kBarIdProperty;

namespace {

// Creates the toolbars from a table, arranges them in rows, hosts the level meter and saves or
// restores the layout. m_dockRows holds the wanted rows for each area: the docking methods edit
// it, then ApplyDockRows rebuilds Qt's layout from it. Bars carry their id twice, in the object
// name that Qt's state blob matches and in a property that lookups and the saved id list read. The
// bars must exist before they are docked or a saved layout is checked.
constexpr const char* kStateValue = "Layout";
constexpr const char* kBarIdsValue = "Bars";
constexpr unsigned kLowWordMask = 0xFFFF;

QString BarObjectName(unsigned barId)
{
    // Saved layouts refer to bars by this name, so changing the pattern would keep old layouts
    // from finding them.
    return QStringLiteral("Bar%1").arg(barId);
}

}  // namespace

void CMainFrame::CreateToolbars()
{
    using namespace MainFrameBars;
    for (const ToolbarDef& def : kToolbars) {
        auto* bar = new QToolBar(QString::fromLatin1(def.title), this);
        bar->setObjectName(BarObjectName(def.id));
        bar->setProperty(kBarIdProperty, def.id);
        bar->setIconSize(QSize(kButtonSizePx, kButtonSizePx));
        bar->setAllowedAreas(Qt::AllToolBarAreas);
        bar->setMovable(true);
        bar->setFloatable(true);
        for (unsigned id : def.buttons) {
            // Id 0 in the button table stands for a separator, not a command.
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = CommandAction(id);
            // An action that already has an icon keeps it.
            if (action->icon().isNull()) action->setIcon(ToolbarIcon(id));
            bar->addAction(action);
        }
        // Toolbar searches only these members, so a bar added to the table also needs a member and
        // a case here, or lookups by its id return null.
        switch (def.id) {
            case kFileBarId:
                m_wndFileBar = bar;
                break;
            case kFilterBarId:
                m_wndFilterBar = bar;
                break;
            case kEffectsBarId:
                m_wndEffectsBar = bar;
                break;
            case kPlayBarId:
                m_wndPlayBar = bar;
                break;
            case kForensicsBarId:
                m_wndForensicsBar = bar;
                break;
            case kChannelBarId:
                m_wndChannelBar = bar;
                break;
            default:
                break;
        }
    }
}

// The order of calls decides the result. Channel is inserted right after File and so pushes Play
// along, and the last call takes Effects out of the second row. The rows end as File, Channel,
// Play; then Filter, Forensics; then Effects.
void CMainFrame::DockToolbars()
{
    DockInNewRow(m_wndFileBar, Qt::TopToolBarArea);
    DockBarBeside(m_wndPlayBar, m_wndFileBar);
    DockBarBeside(m_wndChannelBar, m_wndFileBar);
    DockInNewRow(m_wndFilterBar, Qt::TopToolBarArea);
    DockBarBeside(m_wndForensicsBar, m_wndFilterBar);
    DockBarBeside(m_wndEffectsBar, m_wndForensicsBar);
    DockInNewRow(m_wndEffectsBar, Qt::TopToolBarArea);
}

void CMainFrame::DockInNewRow(QToolBar* bar, Qt::ToolBarArea area)
{
    // The bar is first taken out of its old row in whatever area, and rows left empty are dropped,
    // so a bar is listed once and no blank row remains.
    for (auto& [rowArea, rows] : m_dockRows) {
        for (auto& row : rows) std::erase(row, bar);
        std::erase_if(rows, [](const auto& row) { return row.empty(); });
    }
    m_dockRows[area].push_back({bar});
    ApplyDockRows(area);
}

void CMainFrame::DockBarBeside(QToolBar* bar, QToolBar* reference)
{
    // The new bar goes to the area where the reference is docked now, so the reference has to be
    // placed first.
    const Qt::ToolBarArea area = toolBarArea(reference);
    for (auto& [rowArea, rows] : m_dockRows) {
        for (auto& row : rows) std::erase(row, bar);
        std::erase_if(rows, [](const auto& row) { return row.empty(); });
    }
    auto& rows = m_dockRows[area];
    for (auto& row : rows) {
        auto at = std::find(row.begin(), row.end(), reference);
        if (at != row.end()) {
            row.insert(at + 1, bar);
            ApplyDockRows(area);
            // Leaves at once, because the insertion may have invalidated the iterators into the
            // row.
            return;
        }
    }
    rows.push_back({reference, bar});  // the reference was not docked by us: a row of its own
    ApplyDockRows(area);
}

void CMainFrame::ApplyDockRows(Qt::ToolBarArea area)
{
    // All bars are removed first, so that adding them again gives exactly the stored order.
    for (const auto& row : m_dockRows[area])
        for (QToolBar* bar : row) removeToolBar(bar);
    bool first = true;
    for (const auto& row : m_dockRows[area]) {
        // A break goes between rows only, not before the first.
        if (!first) addToolBarBreak(area);
        first = false;
        for (QToolBar* bar : row) {
            addToolBar(area, bar);
            // removeToolBar hides the bar, so it has to be shown again.
            bar->show();
        }
    }
}

QToolBar* CMainFrame::Toolbar(unsigned barId) const
{
    // Members are null until CreateToolbars has run, and are then skipped.
    for (QToolBar* bar : {m_wndFileBar, m_wndFilterBar, m_wndEffectsBar, m_wndPlayBar,
                          m_wndForensicsBar, m_wndChannelBar})
        if (bar && bar->property(kBarIdProperty).toUInt() == barId) return bar;
    return nullptr;
}

QWidget* CMainFrame::FindControlBar(unsigned barId) const
{
    if (barId == MainFrameBars::kMeterBarId) return m_wndVuMeter;
    if (barId == MainFrameBars::kStatusBarId) return StatusBar();
    return Toolbar(barId);
}

void CMainFrame::CreateMeterBarHost()
{
    m_wndVuMeter = new QDockWidget(this);
    m_wndVuMeter->setObjectName(BarObjectName(MainFrameBars::kMeterBarId));
    m_wndVuMeter->setProperty(kBarIdProperty, MainFrameBars::kMeterBarId);
    m_wndVuMeter->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_wndVuMeter->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                              QDockWidget::DockWidgetClosable);
    // An empty placeholder until InstallMeterBar supplies the real bar.
    m_wndVuMeter->setWidget(new QWidget(m_wndVuMeter));
    addDockWidget(Qt::RightDockWidgetArea, m_wndVuMeter);
}

void CMainFrame::InstallMeterBar(QWidget* bar)
{
    if (!bar) return;
    // Installing the same bar again must not delete it, hence the comparison. A replaced widget is
    // deleted later, from the event loop.
    if (QWidget* old = m_wndVuMeter->widget(); old && old != bar) old->deleteLater();
    m_wndVuMeter->setWidget(bar);
    // A bar without this interface is still installed, just not set up.
    if (auto* controls = dynamic_cast<IMeterBarControls*>(bar))
        SetUpMeterBarControls(*controls, kMeterLeftLevelId, kMeterRightLevelId,
                              settings::kDefaultColors.Read());
}

// To be asked before LoadBarState, which does not check ids itself. Both saved values must be
// present, and a single id without a bar in this frame refuses the whole layout.
bool CMainFrame::CanLoadBarState(const QString& profile) const
{
    const QString ids = GetProfileString(profile, kBarIdsValue, QString());
    if (ids.isEmpty() || GetProfileBinary(profile, kStateValue).isEmpty()) return false;
    for (const QString& token : ids.split(u',')) {
        bool ok = false;
        // Only the low 16 bits count, so 65537 is looked up as 1. Text that is not a number yields
        // 0, which would pass the test below, so ok is checked first.
        const unsigned id = token.trimmed().toUInt(&ok) & kLowWordMask;
        if (!ok) return false;
        if (id != 0 && !FindControlBar(id)) return false;
    }
    return true;
}

bool CMainFrame::LoadBarState(const QString& profile)
{
    return restoreState(GetProfileBinary(profile, kStateValue));
}

void CMainFrame::SaveBarState(const QString& profile) const
{
    QStringList ids;
    for (const QObject* child : children()) {
        const QVariant id = child->property(kBarIdProperty);
        // Children without the id property give an invalid value and are left out of the list.
        if (id.isValid()) ids << QString::number(id.toUInt());
    }
    WriteProfileBinary(profile, kStateValue, saveState());
    WriteProfileString(profile, kBarIdsValue, ids.join(u','));
}
