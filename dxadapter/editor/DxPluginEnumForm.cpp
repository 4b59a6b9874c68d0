// dxadapter/editor/DxPluginEnumForm.cpp — the insert dialog and its single instance.
#include "DxPluginEnumForm.h"

#include "DxPrompts.h"
#include "dxadapter/PluginEnumerator.h"
#include "dxadapter/PluginList.h"
#include "dxadapter/PluginNodeChainName.h"
#include "platform/messages/StringIds.h"
#include "platform/messages/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QPointer<TDxPluginEnumForm> g_insertDialog;

QPushButton* EnumFormButton(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(75, 25);
    return b;
}

}  // namespace

TDxPluginEnumForm::TDxPluginEnumForm() : QWidget(nullptr, Qt::Tool)
{
    setObjectName(QStringLiteral("DxPluginEnumForm"));
    setWindowTitle(QStringLiteral("Insert LADSPA plugin or chain"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    setFont(font);
    setMinimumSize(300, 120);
    resize(472, 305);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PlugPages"));
    m_plugList = new QListWidget;
    m_plugList->setObjectName(QStringLiteral("PlugList"));
    m_plugList->setViewMode(QListView::ListMode);
    m_plugList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pages->addTab(m_plugList, QStringLiteral("Plugins"));
    auto* chainsPage = new QWidget;
    chainsPage->setObjectName(QStringLiteral("ChainsPage"));
    m_chainList = new QListWidget(chainsPage);
    m_chainList->setObjectName(QStringLiteral("ChainList"));
    m_chainList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_chainList->installEventFilter(this);
    m_chainList->viewport()->installEventFilter(this);
    m_replace = new QCheckBox(QStringLiteral("&Replace current plugins"), chainsPage);
    m_replace->setObjectName(QStringLiteral("ChainReplaceCheck"));
    m_replace->setChecked(true);
    auto* chainsLayout = new QVBoxLayout(chainsPage);
    chainsLayout->addWidget(m_chainList, 1);
    chainsLayout->addWidget(m_replace);
    m_pages->addTab(chainsPage, QStringLiteral("Chains"));

    m_addButton = EnumFormButton(QStringLiteral("&Add"), "AddButton", this);
    m_addButton->setDefault(true);
    m_addButton->setEnabled(false);
    m_closeButton = EnumFormButton(QStringLiteral("&Close"), "CloseButton", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(m_addButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { hide(); });
    connect(m_plugList, &QListWidget::itemSelectionChanged, this, [this] { PlugListChange(); });
    connect(m_chainList, &QListWidget::itemSelectionChanged, this, [this] { PlugListChange(); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { PlugListChange(); });
    connect(m_plugList, &QListWidget::itemDoubleClicked, this, [this] { AddButtonClick(); });
    connect(m_chainList, &QListWidget::itemDoubleClicked, this, [this] { AddButtonClick(); });
    if (QScreen* screen = this->screen()) move(screen->geometry().center() - rect().center());
}

TDxPluginEnumForm::~TDxPluginEnumForm() = default;

IDxPluginEnumerator* TDxPluginEnumForm::Enumerator()
{
    if (!m_enumerator) {
        auto made = ComPtr<TPluginEnumerator>::Adopt(new TPluginEnumerator);
        made->SetCache(nullptr);
        m_enumerator = ComPtr<IDxPluginEnumerator>::Adopt(made.Detach());
    }
    return m_enumerator.Get();
}

ComPtr<IDxPresets> TDxPluginEnumForm::Chains() const
{
    ComPtr<IDxPluginList> list;
    if (m_engine) m_engine->GetPluginList(list.Receive());
    return list.As<IDxPresets>();
}

void TDxPluginEnumForm::SetEngine(IDxPluginEngine* engine, std::function<void()> switchedOn)
{
    m_engine = ComPtr<IDxPluginEngine>::Share(engine);
    m_switchedOn = std::move(switchedOn);
    FillPlugins();
    FillChains();
}

void TDxPluginEnumForm::FillPlugins()
{
    m_plugList->clear();
    IDxPluginEnumerator* e = Enumerator();
    if (!e) return;
    std::vector<std::pair<QString, int>> items;
    for (int32_t i = 0; i < e->GetCount(); ++i) {
        ComPtr<IMoniker> m;
        e->GetMoniker(m.Receive(), i);
        items.emplace_back(
            QString::fromStdString(ReadMonikerProperty(m.Get(), u"FriendlyName", nullptr)), i);
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [name, index] : items) {
        auto* item = new QListWidgetItem(name, m_plugList);
        item->setData(Qt::UserRole, index);
    }
    PlugListChange();
}

void TDxPluginEnumForm::FillChains()
{
    m_chainList->clear();
    if (ComPtr<IDxPresets> chains = Chains())
        for (int32_t i = 0; i < chains->GetCount(); ++i) {
            char name[257];
            chains->GetName(i, name, 256);
            const QString chain = QString::fromUtf8(name);
            if (IsPluginNodeChainName(chain)) continue;  // the multi-filter's own
            auto* item = new QListWidgetItem(chain, m_chainList);
            item->setData(Qt::UserRole, i);
        }
    PlugListChange();
}

int TDxPluginEnumForm::SelectedChainIndex() const
{
    const QListWidgetItem* item = m_chainList->currentItem();
    if (!item || m_chainList->selectedItems().isEmpty()) return -1;
    return item->data(Qt::UserRole).toInt();  // the list leaves the multi-filter's chains out
}

void TDxPluginEnumForm::PlugListChange()
{
    const bool plugins = m_pages->currentIndex() == 0;
    m_addButton->setEnabled(plugins ? !m_plugList->selectedItems().isEmpty()
                                    : !m_chainList->selectedItems().isEmpty());
}

void TDxPluginEnumForm::AddButtonClick()
{
    if (!m_engine) return;
    ComPtr<IDxPluginList> list;
    m_engine->GetPluginList(list.Receive());
    if (m_pages->currentIndex() == 0) {
        IDxPluginEnumerator* e = Enumerator();
        for (int row = 0; e && row < m_plugList->count(); ++row) {
            QListWidgetItem* item = m_plugList->item(row);
            if (!item->isSelected()) continue;
            ComPtr<IMoniker> m;
            e->GetMoniker(m.Receive(), item->data(Qt::UserRole).toInt());
            const int32_t index = list->Add(m.Get());
            if (index < 0) {
                DxShowMessage(this, LoadStringId(kStringCannotLoadPlugin).arg(item->text()));
                continue;
            }
            ComPtr<IDxPlugin> entry;
            list->GetPlugin(entry.Receive(), index);
            if (entry) entry->SetEnabled(kComTrue);
            if (!entry || !FromComBool(entry->GetEnabled()))
                DxShowMessage(this, LoadStringId(kStringCannotSwitchOnPlugin).arg(item->text()));
        }
        if (m_switchedOn) m_switchedOn();
        return;
    }
    const int selected = SelectedChainIndex();
    if (selected < 0) return;
    if (m_replace->isChecked()) list->Clear();
    ComPtr<IDxPresets> chains = Chains();
    if (!chains || !FromComBool(chains->Load(selected)))
        DxShowMessage(this, LoadStringId(kStringCannotLoadChain));
}

void TDxPluginEnumForm::DeleteSelectedChain()
{
    const int selected = SelectedChainIndex();
    if (m_pages->currentIndex() != 1 || selected < 0) return;
    ComPtr<IDxPresets> chains = Chains();
    if (!chains || !FromComBool(chains->Delete(selected)))
        DxShowMessage(this, LoadStringId(kStringCannotDeletePluginPreset));
    FillChains();
}

bool TDxPluginEnumForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == m_chainList &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSelectedChain();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == m_chainList->viewport() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        !m_chainList->selectedItems().isEmpty()) {
        if (ModalPopupChoice({QStringLiteral("Delete")}, 0) == 1) DeleteSelectedChain();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A plain window, not a dialog: Escape is ours to give the meaning a dialog gives it.
void TDxPluginEnumForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The window manager would activate another window (the main window) in the dialog's place.
void TDxPluginEnumForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_opener && m_opener->isVisible() && !event->spontaneous()) m_opener->activateWindow();
}

void ShowInsertDialog(IDxPluginEngine* engine, bool modal, std::function<void()> switchedOn)
{
    if (!engine) {
        delete g_insertDialog.data();
        return;
    }
    if (!g_insertDialog) g_insertDialog = new TDxPluginEnumForm;
    g_insertDialog->SetEngine(engine, std::move(switchedOn));
    if (QWidget* active = QApplication::activeWindow(); active != g_insertDialog)
        g_insertDialog->SetOpener(active);
    if (!modal) {
        g_insertDialog->show();
        return;
    }
    g_insertDialog->setWindowModality(Qt::ApplicationModal);
    g_insertDialog->show();
    QEventLoop loop;
    QPointer<TDxPluginEnumForm> dialog = g_insertDialog.data();
    while (dialog && dialog->isVisible()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    if (dialog) dialog->setWindowModality(Qt::NonModal);
}

void RefreshInsertDialog()
{
    if (!g_insertDialog) return;
    g_insertDialog->FillPlugins();
    g_insertDialog->FillChains();
}

TDxPluginEnumForm* InsertDialog()
{
    return g_insertDialog.data();
}
