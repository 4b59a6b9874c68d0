// tests/dxadapter/DxPlugFormTest.cpp — the chain editor form and the insert dialog on a real
// engine with LADSPA plug-ins: selection after changes, sizes, bypass, chain and preset names,
// the texts of their questions and messages, and adding plug-ins and chains.
#include "EditorFixture.h"
#include "dxadapter/PluginList.h"
#include "dxadapter/editor/DxPlugForm.h"
#include "dxadapter/editor/DxPlugSite.h"
#include "dxadapter/editor/DxPluginEnumForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

class DxPlugForm : public EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        form = std::make_unique<TDxPlugForm>();
        form->SetEngine(engine.Get());
    }
    void TearDown() override
    {
        form.reset();
        EditorFixture::TearDown();
    }
    void Click(const char* button) { form->findChild<QToolButton*>(button)->click(); }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            ComPtr<IDxPlugin> entry;
            list->GetPlugin(entry.Receive(), i);
            ComPtr<IMoniker> m;
            entry->GetMoniker(m.Receive());
            names.push_back(GetMonikerDisplayName(m.Get(), nullptr));
        }
        return names;
    }
    std::unique_ptr<TDxPlugForm> form;
};

TEST_F(DxPlugForm, SelectionFollowsTheListAndTheFormItsPages)
{
    for (const char* n :
         {"ladspa:amp.so:amp_mono", "ladspa:delay.so:delay_5s", "ladspa:inv_1429.so:inv"})
        Add(n);
    EXPECT_EQ(form->ChainCheckList()->count(), 3);
    EXPECT_EQ(form->ChainCheckList()->currentRow(), 2);  // a grown list selects its last entry
    EXPECT_EQ(form->ChainCheckList()->item(2)->checkState(), Qt::Unchecked);
    // The inverter has no controls: no pages, the form shrinks beside its list, as far as its
    // toolbar lets it: every tool stays in sight.
    EXPECT_EQ(form->PageHost()->PageCount(), 0);
    const QToolBar* toolbar = form->findChild<QToolBar*>("PlugToolbar");
    EXPECT_EQ(form->size(),
              QSize(std::max(form->PlgPanel()->width(), toolbar->sizeHint().width()), 94));
    form->show();
    QApplication::processEvents();
    const auto* more = toolbar->findChild<QWidget*>("qt_toolbar_ext_button");
    EXPECT_TRUE(more == nullptr || !more->isVisible()) << "no tool folded away";

    form->ChainCheckList()->setCurrentRow(1);
    form->ChangeTimerTimer();
    form->ChangeTimerTimer();  // the second tick shows the delay's page
    ASSERT_EQ(form->PageHost()->PageCount(), 1);
    EXPECT_GE(form->width(), 560);
    EXPECT_GE(form->height(), form->PageHost()->PageHeight());

    form->ChainCheckList()->setCurrentRow(2);
    Click("RemoveButton");  // the last of three: the new last is selected
    EXPECT_EQ(form->ChainCheckList()->count(), 2);
    EXPECT_EQ(form->ChainCheckList()->currentRow(), 1);
    Click("UpButton");
    EXPECT_EQ(Names(),
              std::vector<std::string>({"ladspa:delay.so:delay_5s", "ladspa:amp.so:amp_mono"}));
    EXPECT_EQ(form->ChainCheckList()->currentRow(), 0);
    Click("RemoveButton");
    Click("RemoveButton");
    EXPECT_EQ(form->ChainCheckList()->currentRow(), -1);
    EXPECT_EQ(form->height(), 94);

    // Checking enables; a plug-in that cannot be spliced in would be unchecked again.
    Add("ladspa:amp.so:amp_mono");
    form->ChainCheckList()->item(0)->setCheckState(Qt::Checked);
    ComPtr<IDxPlugin> entry;
    list->GetPlugin(entry.Receive(), 0);
    EXPECT_EQ(entry->GetEnabled(), kComTrue);
}

TEST_F(DxPlugForm, BypassToggles)
{
    Click("BypassButton");
    EXPECT_EQ(form->BypassPicture(), 8);
    EXPECT_EQ(engine->GetBypass(), kComTrue);
    Click("BypassButton");
    EXPECT_EQ(form->BypassPicture(), 7);
    EXPECT_EQ(engine->GetBypass(), kComFalse);
}

TEST_F(DxPlugForm, ChainNamesAndQuestions)
{
    Add("ladspa:amp.so:amp_mono");
    // clang-format off
    struct Case { std::vector<const char*> stored; const char* offered; };
    const Case cases[] = {
        {{"Chain01", "Chain02"}, "Chain03"},
        {{"chain02"},            "Chain01"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered);
        for (const char* name : c.stored) ASSERT_EQ(Chains()->Save(name), kComTrue);
        inputs.clear();
        typed = QString();  // cancelled: nothing saved
        Click("ChainSaveButton");
        EXPECT_EQ(inputs,
                  QStringList({QString("Plug-in chain: Enter chain name [") + c.offered + "]"}));
        while (Chains()->GetCount() > 0) Chains()->Delete(0);
    }
    Chains()->Save("Mine");
    typed = "MINE";
    answerYes = false;
    Click("ChainSaveButton");
    EXPECT_EQ(questions,
              QStringList({"Plug-in chain: Do you want to overwrite the current chain?"}));
    EXPECT_EQ(Chains()->GetCount(), 1);
}

TEST_F(DxPlugForm, PresetsOfTheSelectedPlugin)
{
    list->Add(TestPluginMoniker("presets").Get());
    form->ChainCheckList()->setCurrentRow(0);
    QComboBox* combo = form->PresetCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentText(), "Hall");

    typed = "Room";  // a factory name: asked, then refused
    Click("PresetSaveButton");
    EXPECT_EQ(questions,
              QStringList({"Plug-in preset: Do you want to overwrite the current preset?"}));
    EXPECT_EQ(messages, QStringList({"Cannot store preset. It may be a system-defined one."}));

    typed = "Mine";
    Click("PresetSaveButton");
    EXPECT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), "Mine");
    combo->setCurrentIndex(0);
    messages.clear();
    Click("PresetDeleteButton");
    EXPECT_EQ(messages, QStringList({"Cannot delete preset. It may be a system-defined one."}));
    combo->setCurrentIndex(3);
    Click("PresetDeleteButton");
    EXPECT_EQ(combo->count(), 3);
}

TEST_F(DxPlugForm, TheInsertDialogAddsPluginsAndChains)
{
    Click("AddButton");
    TDxPluginEnumForm* dialog = InsertDialog();
    ASSERT_NE(dialog, nullptr);
    QListWidget* plugins = dialog->PlugList();
    QStringList shown;
    for (int i = 0; i < plugins->count(); ++i) shown << plugins->item(i)->text();
    // Sorted by name; the gong and the delay have controls, the inverter none.
    EXPECT_EQ(shown, QStringList({"Gong model", "Mono Amplifier", "Simple Delay Line",
                                  "Stereo Amplifier"}));
    EXPECT_FALSE(dialog->AddButton()->isEnabled());
    QFile::remove(m_folder + "/gong_1424.so");  // this one can no longer be made
    for (int i : {0, 1, 2}) plugins->item(i)->setSelected(true);
    EXPECT_TRUE(dialog->AddButton()->isEnabled());
    dialog->AddButton()->click();
    EXPECT_EQ(messages, QStringList({"Cannot load plug-in: Gong model."}));
    EXPECT_EQ(Names(),
              std::vector<std::string>({"ladspa:amp.so:amp_mono", "ladspa:delay.so:delay_5s"}));
    EXPECT_EQ(form->ChainCheckList()->currentRow(), 1);
    // A plug-in the user adds is switched on, and the list shows it so.
    EXPECT_EQ(form->ChainCheckList()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(list->GetCount(), 2);
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        ComPtr<IDxPlugin> entry;
        list->GetPlugin(entry.Receive(), i);
        EXPECT_EQ(entry->GetEnabled(), kComTrue) << i;
    }

    Chains()->Save("Pair");
    dialog->FillChains();
    dialog->PlugPages()->setCurrentIndex(1);
    EXPECT_FALSE(dialog->AddButton()->isEnabled());  // no chain selected
    dialog->ChainList()->setCurrentRow(0);
    dialog->ChainReplaceCheck()->setChecked(false);
    dialog->AddButton()->click();
    EXPECT_EQ(list->GetCount(), 4);  // appended
    dialog->ChainReplaceCheck()->setChecked(true);
    dialog->AddButton()->click();
    EXPECT_EQ(list->GetCount(), 2);  // replaced

    // A chain whose image is damaged: the list stays empty and the message tells.
    Chains()->Save("Broken");
    TRegistryKey(RegistryHive::CurrentUser, kChainsKey).WriteBinary("Broken", "xx");
    dialog->FillChains();
    const QList<QListWidgetItem*> broken =
        dialog->ChainList()->findItems("Broken", Qt::MatchExactly);
    ASSERT_EQ(broken.size(), 1);
    dialog->ChainList()->setCurrentItem(broken[0]);
    messages.clear();
    dialog->AddButton()->click();
    EXPECT_EQ(messages, QStringList({"Cannot load chain."}));
    EXPECT_EQ(list->GetCount(), 0);

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(dialog->ChainList(), &del);
    EXPECT_EQ(dialog->ChainList()->count(), 1);
    EXPECT_EQ(Chains()->Exists("Broken"), kComFalse);
    dialog->ChainList()->clearSelection();
    QApplication::sendEvent(dialog->ChainList(), &del);
    EXPECT_EQ(dialog->ChainList()->count(), 1);  // nothing selected: nothing deleted

    form->SetEngine(nullptr);  // frees the dialog
    EXPECT_EQ(InsertDialog(), nullptr);
}

}  // namespace
