// tests/dxadapter/EditorFixture.h — what the chain editor's tests share: the library's keys and
// files in the test's folder, a small LADSPA folder of our own, a new engine, and prompts that
// record what they were asked and answer as told.
#pragma once
#include "TestPlugin.h"
#include "dxadapter/DxPluginEngine.h"
#include "dxadapter/Registry.h"
#include "dxadapter/StdStreamingParams.h"
#include "dxadapter/editor/DxPrompts.h"
#include "dxadapter/editor/LadspaPage.h"
#include "dxadapter/ladspa/LadspaMoniker.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryFolder(TestFolder() + "/config");
        SetLibraryDataFolder(TestFolder() + "/data");
        RegisterLadspaMonikers();
        RegisterTestPluginMonikers();
        TLadspaPage::Register();
        m_folder = TestFolder() + "/ladspa";
        QDir().mkpath(m_folder);
        for (const char* file : {"amp.so", "delay.so", "gong_1424.so", "inv_1429.so"})
            QFile::link(QString("/usr/lib/ladspa/") + file, m_folder + '/' + file);
        m_oldPath = qgetenv("LADSPA_PATH");
        qputenv("LADSPA_PATH", m_folder.toLocal8Bit());
        DxPrompts prompts;
        prompts.message = [this](const QString& text) { messages << text; };
        prompts.askYesNo = [this](const QString& caption, const QString& question) {
            questions << caption + ": " + question;
            return answerYes;
        };
        prompts.input = [this](const QString& caption, const QString& prompt, QString* text) {
            inputs << caption + ": " + prompt + " [" + *text + "]";
            if (!typed.isEmpty()) *text = typed;
            return !typed.isNull();
        };
        SetDxPrompts(prompts);
        auto format =
            ComPtr<IStreamingParams>::Adopt(TStdStreamingParams::Create(1, 44100, 16, 2, 32768));
        engine = ComPtr<TDxPluginEngine>::Adopt(new TDxPluginEngine(format.Get()));
        engine->GetPluginList(list.Receive());
    }
    void TearDown() override
    {
        SetDxPrompts({});
        list.Reset();
        engine.Reset();
        qputenv("LADSPA_PATH", m_oldPath);
        SetRegistryFolder({});
        SetLibraryDataFolder({});
    }
    int32_t Add(const char* name)
    {
        return list->Add(ParseMonikerDisplayName(name, nullptr).Get());
    }
    ComPtr<IDxPresets> Chains() { return list.As<IDxPresets>(); }

    ComPtr<TDxPluginEngine> engine;
    ComPtr<IDxPluginList> list;
    QStringList messages, questions, inputs;
    bool answerYes = true;
    QString typed;  // null: the input box is cancelled
    QString m_folder;
    QByteArray m_oldPath;
};
