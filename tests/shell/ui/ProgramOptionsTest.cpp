// The analyzer program itself, started as a user starts it.
#include "base/SystemClock.h"
#include "support/PtyFixture.h"
#include "support/TempDir.h"
#include "support/ui/GuiTestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace orvane {
namespace {

// A status of -1 means the program did not exit normally within the wait: it timed out or crashed.
struct Outcome {
    int status = -1;
    QString out, err;
};

class Program {
public:
    // withDisplay: the offscreen platform; without it no window system is reachable at all.
    explicit Program(bool withDisplay) {
        // Display variables are removed so the child can reach no real window system; only the
        // offscreen platform is added back, and only on request.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(name);
        if (withDisplay)
            env.insert("QT_QPA_PLATFORM", "offscreen");
        // Settings go to a fresh temporary directory, so each run starts empty and leaves the
        // user's configuration untouched.
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(settings_.Path()));
        process_.setProcessEnvironment(env);
    }
    ~Program() {
        // Kills a program still running when the test ends, so no child outlives it.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    void Start(const QStringList& arguments) {
        // ORVANE_MCA_PROGRAM is a macro giving the path of the built program.
        process_.start(ORVANE_MCA_PROGRAM, arguments);
        EXPECT_TRUE(process_.waitForStarted(60000));
    }
    Outcome Run(const QStringList& arguments) {
        Start(arguments);
        Outcome outcome;
        // The exit code is taken only for a normal exit within 60 seconds; otherwise the status
        // stays -1.
        if (process_.waitForFinished(60000) && process_.exitStatus() == QProcess::NormalExit)
            outcome.status = process_.exitCode();
        outcome.out = QString::fromUtf8(process_.readAllStandardOutput());
        outcome.err = QString::fromUtf8(process_.readAllStandardError());
        return outcome;
    }
    bool Running() const { return process_.state() == QProcess::Running; }

private:
    test::TempDir settings_;
    QProcess process_;
};

TEST(OrvaneMcaProgram, HelpAndVersionNeedNoDisplay) {
    // Runs with no platform and no display variables, so an exit status of 0 shows that printing
    // help needed no window system.
    const Outcome help = Program(false).Run({"--help"});
    EXPECT_EQ(help.status, 0) << help.err.toStdString();
    // Each listed option, including its argument placeholder, must appear in the help text.
    for (const char* option : {"--simulate", "--connect", "--port <PATH>", "--speed <fast|normal>"})
        EXPECT_TRUE(help.out.contains(option)) << option << "\n" << help.out.toStdString();

    const Outcome version = Program(false).Run({"--version"});
    EXPECT_EQ(version.status, 0) << version.err.toStdString();
    EXPECT_TRUE(version.out.contains("Orvane-MCA 8.50")) << version.out.toStdString();
}

TEST(OrvaneMcaProgram, RefusesABadSpeedOrAPortBesideTheSimulator) {
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--port", "/dev/null", "--speed", "slow"}, "--speed must be fast or normal"},
        {{"--speed", "normal"}, "--speed needs --port"},
        {{"--port", "/dev/null", "--simulate"}, "--port and --simulate cannot be used together"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Program(true).Run(c.arguments);
        EXPECT_EQ(outcome.status, 2) << c.message;
        EXPECT_TRUE(outcome.err.contains(c.message)) << outcome.err.toStdString();
    }
}

TEST(OrvaneMcaProgram, ConnectsToThePortGivenByItsPath) {
    // The simulated line runs on the real system clock because the program is a separate process
    // that no fake loop can drive.
    test::SimulatedLine line(SystemClock::Instance());
    Program program(true);
    program.Start({"--port", QString::fromStdString(line.Path()), "--speed", "normal", "--connect"});
    // The instrument answers the reads only the program can have sent.
    EXPECT_TRUE(
        test::SpinUntil([&] { return line.Simulator().FramesReceived() >= 3 || !program.Running(); }, 60000));
    // After three frames the program must still be running, not merely have connected once and
    // quit.
    EXPECT_TRUE(program.Running());
    EXPECT_GE(line.Simulator().FramesReceived(), 3u);
}

} // namespace
} // namespace orvane
