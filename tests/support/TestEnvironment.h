// tests/support/TestEnvironment.h — what the test main sets up around every test.
#pragma once
#include <QString>

class MessageRecorder;

// A fresh empty folder for the running test, removed when it ends. The settings file lives in
// its "settings" sub-folder.
QString TestFolder();
// The message-box recorder installed for the running test (cleared before each test).
MessageRecorder& TestMessages();
// Asks for an offscreen screen of this size (pixels, 96 dots per inch) instead of the
// platform's default 800x600. Called before main, from a namespace-scope initialiser of the test
// executable whose windows must fit a screen of that size; returns true.
bool UseTestScreen(int width, int height);
