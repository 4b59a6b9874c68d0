// tests/support/TestEnvironment.h — what the test main sets up around every test.
#pragma once
#include <QString>

class MessageRecorder;

// A fresh empty folder for the running test, removed when it ends. The settings file lives in
// its "settings" sub-folder.
QString TestFolder();
// The message-box recorder installed for the running test (cleared before each test).
MessageRecorder& TestMessages();
