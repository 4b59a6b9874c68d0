// tests/shell/SingleInstanceTest.cpp — where the single-instance lock and socket live, and that
// neither side talks to a process of another user: the peers of another user run in forked
// children that become "nobody" (the socket test needs root for that).
#include "shell/HandOverRequest.h"
#include "shell/SingleInstance.h"
#include "tests/shell/HandOverFixture.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace {

// Tests hand-overs between CSingleInstance objects with real sockets, folders and processes. The
// fixture tests make `running` the primary and let `later` send it paths, which reach the receiver
// as the event loop turns. The folder tests change modes and XDG_RUNTIME_DIR and check which
// folder is accepted and used. The two tests with a second user fork through RunPeer and are
// skipped without root, while the parser test works on bytes alone.
constexpr uid_t kNobody = 65534;

// The result is a temporary, so constData() on it is good only to the end of the full expression;
// code that needs the bytes longer keeps the array, as socketPath does.
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

QString MakeFolder(const QString& name, mode_t mode)
{
    const QString path = TestFolder() + "/" + name;
    EXPECT_TRUE(QDir().mkpath(path));
    // Set by a separate chmod because the umask does not apply there: 01777 keeps its write bits
    // for group and others even under a umask of 022.
    EXPECT_EQ(::chmod(Native(path).constData(), mode), 0);
    return path;
}

// Runs work in a forked child (as "nobody" when asked) while this process runs afterFork and
// turns its event loop; the child's exit code, or -1.
int RunPeer(bool asNobody, const std::function<int()>& work,
            const std::function<void()>& afterFork = {})
{
    const pid_t pid = ::fork();
    // Groups and gid go before the uid, because after setuid the child has lost the right to
    // change them. _exit skips the exit handlers and static destructors copied from the parent,
    // and 99 is none of the codes the tests' peers return.
    if (pid == 0) {
        if (asNobody &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(99);
        ::_exit(work());
    }
    // Called after the fork so that a thread started here is not running during it: a fork copies
    // only the calling thread, and a lock held by another would stay locked in the child.
    if (afterFork) afterFork();
    int status = 0;
    bool ended = false;
    // WNOHANG keeps this thread free to turn the event loop. `ended` holds on to the first
    // success, since waitpid fails for a child that has already been collected.
    WaitUntil([&] { return ended = ended || ::waitpid(pid, &status, WNOHANG) == pid; }, 15000);
    // A peer still running after 15 seconds is killed and then waited for, so that no process or
    // zombie outlives the test.
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    // A child ended by a signal has no exit code and gives -1, which no real exit code (0 to 255)
    // can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un SocketAddress(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than sun_path holds, so the zeroed structure supplies the
    // terminator. A longer path is cut, so the test folder has to be short enough for the whole
    // name to fit.
    std::memcpy(address.sun_path, path.constData(),
                std::min(size_t(path.size()), sizeof address.sun_path - 1));
    return address;
}

// Lets every user reach the socket's folder and the socket, so that only the peer check stands
// between another user and the running program.
void OpenTheWayTo(const QString& socket, mode_t socketMode)
{
    // Climbs from the socket's folder to the test folder itself and stops at the first parent
    // outside it. A failed ASSERT returns only from this function, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    for (QString dir = QFileInfo(socket).absolutePath(); dir.startsWith(TestFolder());
         dir = QFileInfo(dir).absolutePath())
        ASSERT_EQ(::chmod(Native(dir).constData(), 0777), 0);
    // A mode of 0 leaves the socket alone, for a name where nothing is bound yet.
    if (socketMode) {
        ASSERT_EQ(::chmod(Native(socket).constData(), socketMode), 0);
    }
}

}  // namespace

// A running program and a later start; the tests reach them as `running` and `later`.
class SingleInstanceHandOver : public testing::Test, protected RunningAndLaterStart {
protected:
    // A fatal failure here keeps the test body from running without a primary to receive the
    // paths.
    void SetUp() override { ASSERT_TRUE(running.BecomePrimary()); }
};

TEST_F(SingleInstanceHandOver,
       AReceiverThatTurnsTheEventLoopOutlivesTheConnectionThatBroughtThePaths)
{
    QList<QStringList> received;
    running.SetReceiver([&](const QStringList& paths) {
        received.append(paths);
        // As the message box about a missing file does: its event loop turns while the start
        // that handed the path over ends, and its connection is closed and freed here.
        EXPECT_TRUE(TurnUntilTheConnectionIsClosedAndFreed(running));
    });
    EXPECT_TRUE(HandOverFromAnotherStart(later, {"/music/missing.wav"}));
    // Accepting the paths and calling the receiver are separate steps, so `received` may still be
    // empty after a successful hand-over; the wait turns the event loop until the call has come.
    EXPECT_TRUE(WaitUntil([&] { return received.size() == 1; }, 5000));
    // The program still takes the next start's file.
    EXPECT_TRUE(HandOverFromAnotherStart(later, {"/music/next.wav"}));
    EXPECT_TRUE(WaitUntil([&] { return received.size() == 2; }, 5000));
    EXPECT_EQ(received, (QList<QStringList>{{"/music/missing.wav"}, {"/music/next.wav"}}));
}

TEST_F(SingleInstanceHandOver, RequestsThatArriveWhileTheReceiverRunsWaitTheirTurn)
{
    // Handed over while the program is still starting: held until there is a receiver.
    EXPECT_TRUE(HandOverFromAnotherStart(later, {"/music/early.wav"}));
    QStringList order;
    int depth = 0;
    running.SetReceiver([&](const QStringList& paths) {
        // The depth is 1 only if no earlier call is still on the stack; a nested call would make
        // it 2.
        EXPECT_EQ(++depth, 1) << "the receiver was entered again while it ran";
        order.append(paths.value(0));
        // A second start hands its file over while the first file's box is open.
        if (paths.value(0) == "/music/early.wav") {
            // The later start must get its success while the receiver is still busy, so its path
            // has to be taken and queued without waiting for this call to return.
            EXPECT_TRUE(HandOverFromAnotherStart(later, {"/music/meanwhile.wav"}));
        }
        order.append("done " + paths.value(0));
        --depth;
    });
    EXPECT_TRUE(order.isEmpty()) << "the receiver ran inside SetReceiver";
    // Each path adds two entries, one on entry and one on leaving, so four entries mean that both
    // calls have run to their end.
    EXPECT_TRUE(WaitUntil([&] { return order.size() == 4; }, 5000));
    EXPECT_EQ(order, (QStringList{"/music/early.wav", "done /music/early.wav",
                                  "/music/meanwhile.wav", "done /music/meanwhile.wav"}));
}

TEST_F(SingleInstanceHandOver, MoreFilesThanOneRequestHoldsArriveAllInTheirOrder)
{
    QStringList received;
    // Appends to one flat list, so the test checks the order of the paths and not how they are
    // split over calls.
    running.SetReceiver([&received](const QStringList& paths) { received += paths; });
    QStringList sent;
    // Twice the limit and three more cannot fit in two requests, so at least three are needed.
    for (quint32 i = 0; i < 2 * kMaxHandOverPaths + 3; ++i)
        sent.append(QStringLiteral("/music/take %1.wav").arg(i));
    EXPECT_TRUE(HandOverFromAnotherStart(later, sent));
    EXPECT_TRUE(WaitUntil([&] { return received.size() == sent.size(); }, 5000));
    EXPECT_EQ(received, sent);
}

TEST(SingleInstance, OnlyAFolderOfThisUserThatNoOneElseMayEnterIsPrivate)
{
    struct Case {
        const char* name;
        // A function, so that each folder is made while its own case runs and a failure in making
        // it carries the case's name.
        std::function<QString()> make;
        bool isPrivate;
    };
    // 0710 and 0704 each grant a single bit too many, while 0500 passes although the owner cannot
    // write: what counts is that group and others have nothing.
    const Case cases[] = {
        {"0700 folder", [] { return MakeFolder("own", 0700); }, true},
        {"0500 folder", [] { return MakeFolder("narrow", 0500); }, true},
        {"group may enter", [] { return MakeFolder("group", 0710); }, false},
        {"others may list", [] { return MakeFolder("others", 0704); }, false},
        {"shared like /tmp", [] { return MakeFolder("sticky", 01777); }, false},
        {"link to a private folder",
         [] {
             // The target alone would pass, so the refusal must come from the link itself.
             const QString target = MakeFolder("target", 0700);
             const QString link = TestFolder() + "/link";
             EXPECT_EQ(::symlink(Native(target).constData(), Native(link).constData()), 0);
             return link;
         },
         false},
        {"a file",
         [] {
             // With mode 0600 the file grants nothing to others, so it can only be refused for not
             // being a folder.
             const QString path = TestFolder() + "/file";
             QFile file(path);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
             return path;
         },
         false},
        {"missing", [] { return TestFolder() + "/missing"; }, false},
        {"empty", [] { return QString(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPrivateFolder(c.make()), c.isPrivate);
    }
    // Giving a folder away takes root. The mode is that of the first case, which leaves the owner
    // as the only difference.
    if (::geteuid() == 0) {
        const QString foreign = MakeFolder("foreign", 0700);
        ASSERT_EQ(::chown(Native(foreign).constData(), kNobody, kNobody), 0);
        EXPECT_FALSE(IsPrivateFolder(foreign)) << "another user's folder";
    }
}

TEST(SingleInstance, LockAndSocketLiveInThePrivateRuntimeFolder)
{
    RuntimeDirGuard guard;
    const QString fallback = TestFolder() + "/cache/Wavor32-runtime";
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<QString()> expected;
    };
    // The order matters: the last case changes the mode of the fallback folder, which must exist
    // by then from the cases before it.
    const Case cases[] = {
        {"a private XDG_RUNTIME_DIR",
         [] { qputenv("XDG_RUNTIME_DIR", Native(MakeFolder("run", 0700))); },
         [] { return TestFolder() + "/run"; }},
        {"XDG_RUNTIME_DIR others may enter",
         [] { qputenv("XDG_RUNTIME_DIR", Native(MakeFolder("open", 0755))); },
         [&] { return fallback; }},
        {"a relative XDG_RUNTIME_DIR", [] { qputenv("XDG_RUNTIME_DIR", "run"); },
         [&] { return fallback; }},
        {"no XDG_RUNTIME_DIR", [] { qunsetenv("XDG_RUNTIME_DIR"); }, [&] { return fallback; }},
        {"a fallback someone opened up",
         [&] {
             qunsetenv("XDG_RUNTIME_DIR");
             ASSERT_EQ(::chmod(Native(fallback).constData(), 0777), 0);
         },
         [] { return QString(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        const QString folder = PrivateRuntimeFolder();
        EXPECT_EQ(folder, c.expected());
        // Lives for one pass of the loop, so that cases sharing the fallback folder and settings
        // path do not meet each other's lock.
        CSingleInstance instance(TestFolder() + "/settings.ini");
        if (folder.isEmpty()) {
            EXPECT_TRUE(instance.ServerName().isEmpty());
            EXPECT_FALSE(instance.BecomePrimary()) << "no lock in a folder others may write";
            EXPECT_FALSE(instance.HandOver({"/a.wav"}, 100));
            continue;
        }
        EXPECT_TRUE(IsPrivateFolder(folder));
        EXPECT_TRUE(instance.ServerName().startsWith(folder + "/Wavor32-"));
        ASSERT_TRUE(instance.BecomePrimary());
        EXPECT_TRUE(QFileInfo::exists(instance.ServerName()));
        EXPECT_TRUE(QFileInfo::exists(instance.ServerName() + ".lock"));
    }
}

TEST(SingleInstance, TheRunningProgramReadsNothingFromAnotherUsersProcess)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    RuntimeDirGuard guard;
    qunsetenv("XDG_RUNTIME_DIR");
    CSingleInstance running(TestFolder() + "/settings.ini");
    ASSERT_TRUE(running.BecomePrimary());
    QList<QStringList> received;
    running.SetReceiver([&received](const QStringList& paths) { received.append(paths); });
    // Opened only after BecomePrimary, which refuses to take the lock in a folder that others may
    // enter.
    ASSERT_NO_FATAL_FAILURE(OpenTheWayTo(running.ServerName(), 0777));
    const QByteArray request = EncodeHandOverRequest({"/music/take.wav"});
    const QByteArray socketPath = Native(running.ServerName());

    struct Case {
        const char* name;
        bool asNobody;
        int peerSees;  // 1: the program's answer, 0: the connection closed unanswered
        QList<QStringList> received;
    };
    // The second case is the control: the same bytes over the same path succeed for this user, so
    // the first peer is turned away for its uid and not by a broken setup.
    const Case cases[] = {
        {"another user", true, 0, {}},
        {"this user", false, 1, {QStringList{"/music/take.wav"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        // Codes 2 (no connection) and 4 (neither answer nor close within 5 seconds) match no
        // expected value, so a peer that fails early cannot pass for a refused one.
        const int seen = RunPeer(c.asNobody, [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = SocketAddress(socketPath);
            if (fd < 0 ||
                ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                return 2;
            // Closed by the program before the request went out: unanswered as well.
            if (::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) !=
                request.size())
                return 0;
            // The poll wakes for an answer and for a close alike; the read then tells them apart,
            // as a closed connection yields no byte.
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 5000) != 1) return 4;
            char answer = 0;
            return ::read(fd, &answer, 1) == 1 && answer == 1 ? 1 : 0;
        });
        EXPECT_EQ(seen, c.peerSees);
        // What the program answered is handed to the receiver from the event loop afterwards.
        if (!c.received.isEmpty()) WaitUntil([&] { return !received.isEmpty(); }, 5000);
        EXPECT_EQ(received, c.received);
    }
}

TEST(SingleInstance, ALaterStartTellsAnotherUsersListenerNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a listener as another user";
    RuntimeDirGuard guard;
    qunsetenv("XDG_RUNTIME_DIR");
    CSingleInstance second(TestFolder() + "/settings.ini");
    // `second` never becomes primary, so its socket name is still free for the other user to bind.
    ASSERT_FALSE(second.ServerName().isEmpty());
    // Another user has taken the socket's name (which the folder's mode would refuse).
    ASSERT_NO_FATAL_FAILURE(OpenTheWayTo(second.ServerName(), 0));
    const QByteArray socketPath = Native(second.ServerName());
    // Stays -1 until the thread has stored a result, so an unfinished hand-over cannot look like a
    // refused one.
    std::atomic<int> handedOver{-1};
    std::thread starter;
    const int heard = RunPeer(
        true,
        [&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const sockaddr_un address = SocketAddress(socketPath);
            if (fd < 0 ||
                ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 1) != 0)
                return 2;
            // accept blocks until a start connects. Without a connection RunPeer would kill the
            // child and return -1, so a 0 shows that the start did connect and then sent nothing.
            const int peer = ::accept(fd, nullptr, nullptr);
            char byte = 0;
            return peer >= 0 && ::read(peer, &byte, 1) == 1 ? 1 : 0;
        },
        [&] {
            // Needs its own thread because this one goes on to wait for the child in RunPeer.
            starter =
                std::thread([&] { handedOver = second.HandOver({"/music/secret.wav"}) ? 1 : 0; });
        });
    // Destroying a thread that was not joined would end the whole program; the join also makes
    // handedOver final.
    starter.join();
    EXPECT_EQ(handedOver.load(), 0);
    EXPECT_EQ(heard, 0) << "the listener got not one byte";
}

TEST(SingleInstance, TheRequestParserTakesWhatAStartSendsAndRefusesWhatItNeverSends)
{
    // Writes the most significant byte first: 3 becomes 00 00 00 03.
    const auto be32 = [](quint32 v) {
        QByteArray out;
        for (int shift : {24, 16, 8, 0}) out.append(char((v >> shift) & 0xFF));
        return out;
    };
    // Covers characters outside ASCII, a null string and an empty one; the last two must stay
    // distinct after parsing.
    const QStringList sent{u"/music/Café\u00a0-V9 Live 中.wav"_qs, QString(), ""};
    const QByteArray request = EncodeHandOverRequest(sent);
    struct Case {
        const char* name;
        QByteArray bytes;
        HandOverParse result;
    };
    // The oversized claims come with no data behind them and must still be refused at once, not
    // reported as incomplete, or the reader would go on waiting for them.
    const Case cases[] = {
        {"what a start sends, and more behind it", request + "next", HandOverParse::Complete},
        {"cut short", request.left(request.size() - 1), HandOverParse::Incomplete},
        {"nothing yet", {}, HandOverParse::Incomplete},
        {"four billion paths claimed", be32(0xFFFFFFF0u), HandOverParse::Refused},
        {"one path too many", be32(kMaxHandOverPaths + 1), HandOverParse::Refused},
        {"a text of odd length", be32(1) + be32(3) + "abc", HandOverParse::Refused},
        {"a text over the limit", be32(1) + be32(quint32(kMaxHandOverBytes)),
         HandOverParse::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with leftovers, to show that the parser clears the list for incomplete and
        // refused input too.
        QStringList paths{"stale"};
        qsizetype consumed = -1;
        EXPECT_EQ(ParseHandOverRequest(c.bytes, paths, consumed), c.result);
        if (c.result == HandOverParse::Complete) {
            EXPECT_EQ(paths, sent);
            EXPECT_TRUE(paths[1].isNull());
            EXPECT_FALSE(paths[2].isNull());
            // Counts only the request and not the "next" behind it, so a caller can tell where the
            // following bytes begin.
            EXPECT_EQ(consumed, request.size());
        } else {
            EXPECT_TRUE(paths.isEmpty());
        }
    }
}
