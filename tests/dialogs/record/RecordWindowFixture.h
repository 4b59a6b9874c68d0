// tests/dialogs/record/RecordWindowFixture.h — the record window on the real transport and the
// message-driven device over the tests' ALSA file devices: "testin" reads a ramp the test
// writes, the take goes to the test's folder. Helpers wait for captured bytes and read takes.
#pragma once
#include "devices/AlsaEventLoopDevice.h"
#include "dialogs/record/RecordDlg.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QPointer>
#include <QString>

#include <memory>

class RecordWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString InPath() const;
    // A 16-bit ramp of n bytes that does not repeat within 131,072 bytes; each variant starts
    // elsewhere.
    static QByteArray Ramp(int n, int variant);
    void WriteInput(const QByteArray& bytes);
    // Runs the event loop until this pass has captured at least n bytes.
    bool WaitForCaptured(uint32_t n);
    // The data of a wave file (empty when it cannot be read).
    static QByteArray WaveData(const QString& path);
    // Lets the window's deferred deletion happen; true when it is gone.
    bool WindowGone();

    std::unique_ptr<CMMEAudio> m_device;
    QPointer<CRecordDlg> m_window;
};
