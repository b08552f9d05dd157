// Suspend and resume over a private message bus on which the test plays logind.
#include "shell/ui/LogindSleepWatcher.h"
#include "support/ui/GuiTestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace orvane {

// logind's manager object, as far as the watcher uses it: Inhibit hands out the read end of a pipe.
class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Counts Inhibit calls and keeps the first and last arguments of the most recent one for the
    // test to inspect.
    int inhibits = 0;
    QString what, mode;

public slots:
    // The two middle arguments are ignored. If the pipe cannot be made, an invalid descriptor is
    // returned.
    QDBusUnixFileDescriptor Inhibit(const QString& w, const QString&, const QString&, const QString& m) {
        ++inhibits;
        what = w;
        mode = m;
        int fds[2];
        if (pipe(fds) != 0)
            return {};
        QDBusUnixFileDescriptor fd(fds[0]); // duplicates
        // Both original ends are closed at once, leaving only the duplicate that travels over the
        // bus.
        close(fds[0]);
        close(fds[1]);
        return fd;
    }
};

namespace {

using test::SpinUntil;

// Emits PrepareForSleep on logind's path and interface from whichever connection is passed: true
// before sleeping, false after resuming.
void SendPrepareForSleep(QDBusConnection& bus, bool sleeping) {
    QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/login1",
                                                     "org.freedesktop.login1.Manager", "PrepareForSleep");
    signal << sleeping;
    bus.send(signal);
}

// Each test gets its own throwaway dbus-daemon. Connections are named so that TearDown can release
// them before the daemon is killed.
class PrivateBus : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed: the private-bus cases are skipped";
        // --print-address writes the bus address as the first stdout line, and --nofork keeps the
        // daemon as this child so kill reaches it.
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address"});
        ASSERT_TRUE(daemon.waitForStarted());
        // Up to ten seconds are allowed for the address line to appear.
        ASSERT_TRUE(daemon.waitForReadyRead(10000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        // Named connections are released first so none outlives the daemon it points at.
        for (const QString& name : names)
            QDBusConnection::disconnectFromBus(name);
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished();
        }
    }
    QDBusConnection Connect(const QString& name) {
        // Qt hands back the existing connection for a name already in use, so each name here must
        // differ within a test.
        names.push_back(name);
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    std::vector<QString> names;
};

TEST_F(PrivateBus, SuspendAndResumeReachTheCallbacksWithTheDelayLockAroundThem) {
    QDBusConnection logindBus = Connect("logind");
    FakeLogind logind;
    // Owning the well-known name makes this connection the sender the watcher treats as logind;
    // the stranger connection below does not own it.
    ASSERT_TRUE(logindBus.registerService("org.freedesktop.login1"));
    ASSERT_TRUE(
        logindBus.registerObject("/org/freedesktop/login1", &logind, QDBusConnection::ExportAllSlots));

    std::vector<std::string> calls;
    std::function<void()> ready;
    LogindSleepWatcher watcher(
        Connect("window"),
        [&](std::function<void()> r) {
            calls.push_back("suspend");
            ready = std::move(r);
        },
        [&] { calls.push_back("resume"); });
    ASSERT_TRUE(watcher.Watching());
    // The delay lock arrives through an asynchronous Inhibit call, so the loop is spun until the
    // watcher holds it.
    SpinUntil([&] { return watcher.HoldsDelayLock(); });
    EXPECT_TRUE(watcher.HoldsDelayLock());
    EXPECT_EQ(logind.what, "sleep");
    EXPECT_EQ(logind.mode, "delay");

    // Another program sending the same signal is not logind.
    QDBusConnection stranger = Connect("stranger");
    // Sent before logind's own signal; the later check that exactly one suspend arrived shows this
    // one was ignored.
    SendPrepareForSleep(stranger, true);

    SendPrepareForSleep(logindBus, true);
    SpinUntil([&] { return !calls.empty(); });
    EXPECT_EQ(calls, std::vector<std::string>{"suspend"});
    // The system waits until the window has let go of its instrument.
    EXPECT_TRUE(watcher.HoldsDelayLock());
    // Calling the handed-back continuation releases the delay lock, which is what lets the system
    // go to sleep.
    ready();
    EXPECT_FALSE(watcher.HoldsDelayLock());

    SendPrepareForSleep(logindBus, false);
    // Resuming takes a fresh lock through a second Inhibit, hence both conditions and the count of
    // 2 below.
    SpinUntil([&] { return calls.size() == 2 && watcher.HoldsDelayLock(); });
    EXPECT_EQ(calls, (std::vector<std::string>{"suspend", "resume"}));
    EXPECT_TRUE(watcher.HoldsDelayLock());
    EXPECT_EQ(logind.inhibits, 2);
    // A late answer from the earlier sleep does not give up the new lock.
    ready();
    EXPECT_TRUE(watcher.HoldsDelayLock());
}

// Nothing owns the logind name on this private bus, so no Inhibit succeeds and neither callback
// may run.
TEST_F(PrivateBus, ABusWithoutLogindTakesNoLockAndCallsNothing) {
    int calls = 0;
    LogindSleepWatcher watcher(
        Connect("window"), [&](std::function<void()>) { ++calls; }, [&] { ++calls; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(watcher.HoldsDelayLock());
    EXPECT_EQ(calls, 0);
}

TEST(LogindSleepWatcher, WithoutAnyBusItStaysQuiet) {
    int calls = 0;
    {
        // An address that cannot be reached yields a disconnected connection, and the watcher
        // reports it is not watching.
        LogindSleepWatcher watcher(
            QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "absent"),
            [&](std::function<void()>) { ++calls; }, [&] { ++calls; });
        EXPECT_FALSE(watcher.Watching());
        EXPECT_FALSE(watcher.HoldsDelayLock());
        // The program's default: the system bus, which this machine may not have; either way nothing runs.
        LogindSleepWatcher system([&](std::function<void()>) { ++calls; }, [&] { ++calls; });
        QCoreApplication::processEvents();
    }
    // The failed connection stays registered under its name until it is released here.
    QDBusConnection::disconnectFromBus("absent");
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace orvane

#include "LogindSleepWatcherTest.moc"
