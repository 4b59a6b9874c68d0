// tests/support/ReadOnlyMount.h — a folder on a read-only file system, for tests of what the
// program says about one: a forked child takes a mount space of its own (as root, or as this
// user's root of a user space of its own), mounts a small memory file system over the folder,
// lets `fill` put files there, makes it read-only and exits with whether `check` held. The
// folder outside the child is untouched.
#pragma once
#include <QString>

#include <functional>

// The child's answer: whether check held, or that no mount space could be made here (the
// test skips then).
enum class ReadOnlyMountResult { Held, Failed, Unsupported };

ReadOnlyMountResult RunOnReadOnlyFolder(const QString& folder, const std::function<bool()>& fill,
                                        const std::function<bool()>& check);
