// dxadapter/editor/DxPlugForm.cpp — the chain editor's list, pages, presets and tool bar.
#include "DxPlugForm.h"

#include "DxPlugSite.h"
#include "DxPluginEnumForm.h"
#include "DxPrompts.h"
#include "dxadapter/PluginList.h"
#include "platform/com/ConnectionPoint.h"

#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kBypassOff = 7, kBypassOn = 8;
constexpr int kNoPagesHeight = 94;
constexpr int kMinPagesWidth = 560;
constexpr int kPanelWidth = 169;

}  // namespace

// The form as the engine's list sink; not counted (the form detaches before it goes).
class TDxPlugForm::ListSink final : public IDxEngineListSink {
public:
    explicit ListSink(TDxPlugForm* form) : m_form(form) {}
    HRESULT QueryInterface(const IID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (!(iid == IUnknown::kIid) && !(iid == IDxEngineListSink::kIid)) return E_NOINTERFACE;
        *object = static_cast<IDxEngineListSink*>(this);
        return S_OK;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void ListChanged() override { m_form->ListChanged(); }

private:
    TDxPlugForm* m_form;
};

TDxPlugForm::TDxPlugForm(QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::Tool), m_sink(std::make_unique<ListSink>(this))
{
    setObjectName(QStringLiteral("DxPlugForm"));
    setWindowTitle(QStringLiteral("DX Plug-Ins"));
    setProperty("AddModal", false);
    setProperty("CustomAddButton", false);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("PlugToolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AddTool(QStringLiteral("&Add"), "AddButton", QStringLiteral("Add plugin or chain"), 0,
            &TDxPlugForm::AddButtonClick);
    AddTool(QStringLiteral("&Remove"), "RemoveButton", QStringLiteral("Remove plugin"), 1,
            &TDxPlugForm::RemoveButtonClick);
    AddTool(QStringLiteral("&Up"), "UpButton", QStringLiteral("Move up"), 2,
            &TDxPlugForm::UpButtonClick);
    AddTool(QStringLiteral("Do&wn"), "DownButton", QStringLiteral("Move down"), 3,
            &TDxPlugForm::DownButtonClick);
    m_toolbar->addSeparator();
    m_bypass = AddTool(QStringLiteral("&Bypass"), "BypassButton", QStringLiteral("Toggle bypass"),
                       kBypassOff, &TDxPlugForm::BypassButtonClick);
    AddTool(QStringLiteral("Save Chai&n"), "ChainSaveButton", QStringLiteral("Save plugin chain"),
            4, &TDxPlugForm::ChainSaveButtonClick);
    m_toolbar->addSeparator();
    m_presets = new QComboBox;
    m_presets->setObjectName(QStringLiteral("PresetCombo"));
    m_presets->setFixedWidth(256);
    m_toolbar->addWidget(m_presets);
    m_toolbar->addSeparator();
    AddTool(QStringLiteral("Save Pr&eset"), "PresetSaveButton", QStringLiteral("Save preset"), 4,
            &TDxPlugForm::PresetSaveButtonClick);
    AddTool(QStringLiteral("De&lete Preset"), "PresetDeleteButton", QStringLiteral("Delete preset"),
            5, &TDxPlugForm::PresetDeleteButtonClick);
    AddTool(QStringLiteral("Plugin &Help"), "PluginHelpButton", QStringLiteral("Plugin help"), 6,
            &TDxPlugForm::PluginHelpButtonClick);
    m_apply = AddTool(QStringLiteral("Appl&y"), "ApplyButton", QStringLiteral("Apply changes"), 8,
                      &TDxPlugForm::ApplyButtonClick);
    m_apply->setVisible(false);
    for (QAction* a : m_toolbar->actions())
        if (a->objectName() == QLatin1String("ApplyButton")) a->setVisible(false);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("PlgPanel"));
    m_panel->resize(kPanelWidth, 100);
    m_list = new QListWidget(m_panel);
    m_list->setObjectName(QStringLiteral("ChainCheckList"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_list);

    m_tabArea = new QWidget(this);
    m_tabArea->setObjectName(QStringLiteral("PageTabsArea"));
    m_tabs = new QTabBar(m_tabArea);
    m_tabs->setObjectName(QStringLiteral("PageTabs"));
    m_site = new TDxPlugSite(m_tabArea);
    m_site->onPageChange = [this](TDxPlugSite*, bool dirty) { PageChanged(dirty); };

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("ChangeTimer"));
    m_timer->setInterval(250);
    m_timer->start();

    connect(m_timer, &QTimer::timeout, this, [this] { ChangeTimerTimer(); });
    connect(m_list, &QListWidget::itemChanged, this, [this] { ChainCheckListClickCheck(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { ChainCheckListClick(); });
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { PageTabsChange(); });
    connect(m_presets, qOverload<int>(&QComboBox::activated), this,
            [this] { PresetComboChange(); });

    resize(std::max(547, ToolbarWidth()), 259);
    if (!parent)
        if (QScreen* screen = this->screen()) move(screen->geometry().center() - rect().center());
}

TDxPlugForm::~TDxPlugForm()
{
    onEditorEvent = nullptr;
    SetEngine(nullptr);
    m_site->onPageChange = nullptr;
}

QToolButton* TDxPlugForm::AddTool(const QString& caption, const char* name, const QString& hint,
                                  int picture, void (TDxPlugForm::*handler)())
{
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setProperty("ImageIndex", picture);
    QAction* action = m_toolbar->addWidget(button);
    action->setObjectName(QLatin1String(name));
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

int TDxPlugForm::BypassPicture() const
{
    return m_bypass->property("ImageIndex").toInt();
}

void TDxPlugForm::SetBypassPicture(int picture)
{
    m_bypass->setProperty("ImageIndex", picture);
    m_bypass->setDown(picture == kBypassOn);
}

ComPtr<IDxPluginList> TDxPlugForm::List() const
{
    ComPtr<IDxPluginList> list;
    if (m_engine) m_engine->GetPluginList(list.Receive());
    return list;
}

int TDxPlugForm::Selection() const
{
    const int row = m_list->currentRow();
    return row >= 0 && row < m_list->count() ? row : -1;
}

ComPtr<IDxPlugin> TDxPlugForm::SelectedPlugin() const
{
    ComPtr<IDxPlugin> entry;
    const int row = Selection();
    if (ComPtr<IDxPluginList> list = List(); list && row >= 0)
        list->GetPlugin(entry.Receive(), row);
    return entry;
}

ComPtr<IDxPresets> TDxPlugForm::SelectedPresets() const
{
    return SelectedPlugin().As<IDxPresets>();
}

void TDxPlugForm::SetEngine(IDxPluginEngine* engine)
{
    ShowInsertDialog(nullptr, false);
    if (m_engine && m_cookie) {
        ComPtr<IConnectionPoint> point;
        if (auto container = m_engine.As<IConnectionPointContainer>())
            container->FindConnectionPoint(IDxEngineListSink::kIid, point.Receive());
        if (point) point->Unadvise(m_cookie);
        m_cookie = 0;
    }
    m_engine = ComPtr<IDxPluginEngine>::Share(engine);
    if (m_engine) {
        ComPtr<IConnectionPoint> point;
        if (auto container = m_engine.As<IConnectionPointContainer>())
            container->FindConnectionPoint(IDxEngineListSink::kIid, point.Receive());
        if (point) point->Advise(m_sink.get(), &m_cookie);
    }
    RebuildList();
}

void TDxPlugForm::ListChanged()
{
    if (m_engine) RebuildList();
}

void TDxPlugForm::RebuildList()
{
    const int remembered = Selection();
    const int oldCount = m_list->count();
    m_rebuilding = true;
    m_list->blockSignals(true);
    m_list->clear();
    if (ComPtr<IDxPluginList> list = List()) {
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            ComPtr<IDxPlugin> entry;
            list->GetPlugin(entry.Receive(), i);
            ComPtr<IMoniker> moniker;
            entry->GetMoniker(moniker.Receive());
            auto* item = new QListWidgetItem(QString::fromStdString(ReadMonikerProperty(
                                                 moniker.Get(), u"FriendlyName", nullptr)),
                                             m_list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(FromComBool(entry->GetEnabled()) ? Qt::Checked : Qt::Unchecked);
        }
        SetBypassPicture(FromComBool(m_engine->GetBypass()) ? kBypassOn : kBypassOff);
    }
    const int count = m_list->count();
    const int select = remembered >= 0 && count > 0 && count <= oldCount
                           ? std::min(remembered, count - 1)
                           : count - 1;
    m_list->setCurrentRow(select);
    m_list->blockSignals(false);
    m_rebuilding = false;
    ShowSelected();
}

void TDxPlugForm::ShowSelected()
{
    ComPtr<IDxPlugin> entry = SelectedPlugin();
    if (m_engine && entry) {
        ComPtr<IUnknown> filter;
        entry->GetFilter(filter.Receive());
        ComPtr<ISpecifyPropertyPages> pages = filter.As<ISpecifyPropertyPages>();
        if (pages.Get() != m_site->Object() || !pages) {
            try {
                m_site->SetObject(pages.Get());
            } catch (...) {
                m_site->SetObject(nullptr);
            }
            FillPresets(false);
        }
    } else {
        m_site->SetObject(nullptr);
        FillPresets(false);
    }
    m_tabs->blockSignals(true);
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    for (const QString& title : m_site->GetPageTitles()) m_tabs->addTab(title);
    m_tabs->blockSignals(false);
    SizeToPages();
}

// The form sizes itself no narrower than its toolbar, whose buttons would otherwise fold
// behind a "more" arrow.
int TDxPlugForm::ToolbarWidth() const
{
    return m_toolbar->sizeHint().width();
}

void TDxPlugForm::SizeToPages()
{
    const int least = ToolbarWidth();
    const int toolbar = m_toolbar->sizeHint().height();
    if (m_site->PageWidth() <= 0) {
        resize(std::max(least, m_panel->width()), kNoPagesHeight);
    } else {
        const int tabs = m_tabs->sizeHint().height();
        resize(std::max({least, kMinPagesWidth, m_panel->width() + m_site->PageWidth()}),
               std::max(kNoPagesHeight, toolbar + tabs + m_site->PageHeight()));
    }
    LayOut();
}

void TDxPlugForm::LayOut()
{
    const int toolbar = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(0, 0, width(), toolbar);
    m_panel->setGeometry(0, toolbar, m_panel->width(), std::max(0, height() - toolbar));
    const int left = m_panel->width();
    m_tabArea->setGeometry(left, toolbar, std::max(0, width() - left),
                           std::max(0, height() - toolbar));
    const int tabs = m_tabs->count() > 0 ? m_tabs->sizeHint().height() : 0;
    m_tabs->setGeometry(0, 0, m_tabArea->width(), tabs);
    m_site->move(0, tabs);
}

void TDxPlugForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayOut();
    if (onEditorEvent) onEditorEvent(kEditorResized);
}

void TDxPlugForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    ShowInsertDialog(nullptr, false);
}

void TDxPlugForm::FillPresets(bool selectLast)
{
    m_presets->clear();
    if (ComPtr<IDxPresets> presets = m_engine ? SelectedPresets() : ComPtr<IDxPresets>())
        for (int32_t i = 0; i < presets->GetCount(); ++i) {
            char name[257];
            presets->GetName(i, name, 256);
            m_presets->addItem(QString::fromUtf8(name));
        }
    m_presets->setCurrentIndex(m_presets->count() == 0 ? -1
                               : selectLast            ? m_presets->count() - 1
                                                       : 0);
}

void TDxPlugForm::PageChanged(bool dirty)
{
    m_apply->setEnabled(dirty);
    m_applyPending = true;
}

void TDxPlugForm::ChainCheckListClickCheck()
{
    if (m_rebuilding) return;
    ComPtr<IDxPluginList> list = List();
    if (!list) return;
    m_rebuilding = true;
    for (int i = 0; i < m_list->count() && i < list->GetCount(); ++i) {
        ComPtr<IDxPlugin> entry;
        list->GetPlugin(entry.Receive(), i);
        entry->SetEnabled(ToComBool(m_list->item(i)->checkState() == Qt::Checked));
    }
    // A plug-in that could not be spliced in is unchecked again.
    for (int i = 0; i < m_list->count() && i < list->GetCount(); ++i) {
        ComPtr<IDxPlugin> entry;
        list->GetPlugin(entry.Receive(), i);
        m_list->item(i)->setCheckState(FromComBool(entry->GetEnabled()) ? Qt::Checked
                                                                        : Qt::Unchecked);
    }
    m_rebuilding = false;
}

void TDxPlugForm::ChainCheckListClick()
{
    if (!m_rebuilding) m_countdown = 2;
}

void TDxPlugForm::ChangeTimerTimer()
{
    if (m_countdown == 1) ShowSelected();
    if (m_countdown > 0) --m_countdown;
    if (m_applyPending) {
        m_site->ApplyPage();
        m_applyPending = false;
    }
}

void TDxPlugForm::PageTabsChange()
{
    m_site->SelectPage(m_tabs->currentIndex());
}

void TDxPlugForm::PresetComboChange()
{
    const int index = m_presets->currentIndex();
    ComPtr<IDxPlugin> entry = SelectedPlugin();
    if (!entry || index < 0) return;
    ComPtr<IDxPresets> presets = entry.As<IDxPresets>();
    if (presets) presets->Load(index);
    ComPtr<IUnknown> filter;
    entry->GetFilter(filter.Receive());
    if (filter.As<IMediaObject>()) m_site->ReloadPages();
}

void TDxPlugForm::AddButtonClick()
{
    if (property("CustomAddButton").toBool()) {
        if (onEditorEvent) onEditorEvent(kEditorCustomAdd);
        return;
    }
    // Plug-ins switched on there show checked here.
    const QPointer<TDxPlugForm> self(this);
    ShowInsertDialog(m_engine.Get(), property("AddModal").toBool(), [self] {
        if (self) self->RebuildList();
    });
}

void TDxPlugForm::RemoveButtonClick()
{
    const int row = Selection();
    ComPtr<IDxPluginList> list = List();
    if (!list || row < 0) return;
    list->Delete(row);
    if (m_list->count() > 0) m_list->setCurrentRow(std::clamp(row, 0, m_list->count() - 1));
}

void TDxPlugForm::UpButtonClick()
{
    const int row = Selection();
    if (ComPtr<IDxPluginList> list = List(); list && row >= 0)
        m_list->setCurrentRow(list->MoveUp(row));
}

void TDxPlugForm::DownButtonClick()
{
    const int row = Selection();
    if (ComPtr<IDxPluginList> list = List(); list && row >= 0)
        m_list->setCurrentRow(list->MoveDown(row));
}

void TDxPlugForm::BypassButtonClick()
{
    SetBypassPicture(BypassPicture() == kBypassOn ? kBypassOff : kBypassOn);
    if (m_engine) m_engine->SetBypass(BypassPicture() == kBypassOn ? kComTrue : kComFalse);
}

void TDxPlugForm::ChainSaveButtonClick()
{
    ComPtr<IDxPresets> chains = List().As<IDxPresets>();
    if (!chains) return;  // no engine: nothing to save
    int number = 1;
    while (FromComBool(chains->Exists(
        QStringLiteral("Chain%1").arg(number, 2, 10, QLatin1Char('0')).toUtf8().constData())))
        ++number;
    QString name = QStringLiteral("Chain%1").arg(number, 2, 10, QLatin1Char('0'));
    const QString caption = QStringLiteral("Plug-in chain");
    if (!DxInputBox(this, caption, QStringLiteral("Enter chain name"), &name)) return;
    const QByteArray utf8 = name.toUtf8();
    if (FromComBool(chains->Exists(utf8.constData())) &&
        !DxAskYesNo(this, caption, QStringLiteral("Do you want to overwrite the current chain?")))
        return;
    if (FromComBool(chains->Save(utf8.constData())))
        RefreshInsertDialog();
    else
        DxShowMessage(this, QStringLiteral("Cannot store chain."));
}

void TDxPlugForm::PresetSaveButtonClick()
{
    ComPtr<IDxPresets> presets = SelectedPresets();
    if (!presets) return;
    QString name = m_presets->currentText();
    const QString caption = QStringLiteral("Plug-in preset");
    if (!DxInputBox(this, caption, QStringLiteral("Enter preset name"), &name)) return;
    const QByteArray utf8 = name.toUtf8();
    if (FromComBool(presets->Exists(utf8.constData())) &&
        !DxAskYesNo(this, caption, QStringLiteral("Do you want to overwrite the current preset?")))
        return;
    m_site->ApplyPage();
    if (!FromComBool(presets->Save(utf8.constData()))) {
        DxShowMessage(this, QStringLiteral("Cannot store preset. It may be a system-defined one."));
        return;
    }
    FillPresets(true);
    const int found = m_presets->findText(name);
    if (found >= 0) m_presets->setCurrentIndex(found);
}

void TDxPlugForm::PresetDeleteButtonClick()
{
    ComPtr<IDxPresets> presets = SelectedPresets();
    if (!presets) return;
    if (!DxAskYesNo(this, QStringLiteral("Plug-in preset"),
                    QStringLiteral("Do you want to delete the current preset?")))
        return;
    if (FromComBool(presets->Delete(m_presets->currentIndex())))
        FillPresets(false);
    else
        DxShowMessage(this,
                      QStringLiteral("Cannot delete preset. It may be a system-defined one."));
}

void TDxPlugForm::PluginHelpButtonClick()
{
    m_site->ShowPageHelp();
}

void TDxPlugForm::ApplyButtonClick()
{
    m_site->ApplyPage();
}
