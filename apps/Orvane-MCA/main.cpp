// The analyzer window. With --simulate it starts a simulated instrument inside the program and lists it
// as the only port, so the demo never touches real hardware; it answers at the line rate, like hardware.
// --port names a device the Port dialog does not list (an orvane-sim started by hand, a serial bridge).
#include "base/SystemClock.h"
#include "base/ui/QtSettingsStore.h"
#include "device/UdevPortEnumerator.h"
#include "shell/SettingsPersistence.h"
#include "shell/ui/CMainFrame.h"
#include "simulator/PtySimulator.h"
#include "simulator/SimulatedPorts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

// What the program is called and its version, for the window, the settings and --version.
void NameApplication() {
    QCoreApplication::setApplicationName("Orvane-MCA");
    QCoreApplication::setApplicationVersion("8.50");
}

// --help and --version print text only: they are answered before any window system is needed.
bool AsksForTextOnly(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "-h" || a == "-?" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QCommandLineParser parser;
    parser.setApplicationDescription("Orvane-MCA: host software for Orvane multichannel analyzers.");
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption simulate("simulate",
                                "Run with a simulated instrument inside the program as the only port.");
    QCommandLineOption fullSpeed("full-speed", "With --simulate: the instrument answers as fast as the "
                                               "pseudo-terminal goes, not at the line rate.");
    QCommandLineOption connect("connect", "Connect at start (with --simulate: to the simulated instrument).");
    QCommandLineOption start("start", "With --connect: start a run (system time) once connected.");
    QCommandLineOption screenshot("screenshot", "Save a picture of the window to FILE and quit.", "FILE");
    QCommandLineOption after("after", "Milliseconds before --screenshot is taken (default 4000).", "MS",
                             "4000");
    QCommandLineOption port("port", "Connect and --connect open the serial device PATH.", "PATH");
    QCommandLineOption speed("speed",
                             "With --port: the IO speed, fast (921600 baud, default) or normal (460800).",
                             "fast|normal", "fast");
    parser.addOptions({simulate, fullSpeed, connect, start, screenshot, after, port, speed});

    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication text(argc, argv);
        NameApplication();
        parser.process(text); // prints and exits
    }
    QApplication app(argc, argv);
    NameApplication();
    // Numbers in files and panes use the C conventions, whatever the user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    parser.process(app);
    const auto refuse = [](const char* why) {
        std::fprintf(stderr, "Orvane-MCA: %s\n", why);
        return 2;
    };
    if (parser.isSet(speed) && !parser.isSet(port))
        return refuse("--speed needs --port");
    if (parser.isSet(port) && parser.isSet(simulate))
        return refuse("--port and --simulate cannot be used together");
    const QString speedName = parser.value(speed);
    if (speedName != "fast" && speedName != "normal")
        return refuse("--speed must be fast or normal");

    orvane::UdevPortEnumerator machinePorts;
    orvane::SimulatedPorts simulatedPorts;
    std::unique_ptr<orvane::PtySimulator> simulator;
    orvane::PortEnumerator* ports = &machinePorts;
    if (parser.isSet(simulate)) {
        orvane::SimulatorOptions options;
        // At the rate the window sets on the line, as an instrument answers.
        options.paced = !parser.isSet(fullSpeed);
        simulator = std::make_unique<orvane::PtySimulator>(orvane::SystemClock::Instance(), options);
        if (const int error = simulator->Start()) {
            std::fprintf(stderr, "Orvane-MCA: cannot start the simulated instrument (%d)\n", error);
            return 1;
        }
        simulatedPorts.Add("SIM0", simulator->DevicePath());
        ports = &simulatedPorts;
    }

    orvane::CMainFrame frame(*ports,
                             orvane::QtSettingsStore::FileForRoot(orvane::SettingsPersistence::kRoot));
    if (simulator) {
        frame.Session().link.SetPort(simulator->DevicePath(), "SIM0", 921600);
        frame.setWindowTitle("Orvane-MCA");
    }
    if (parser.isSet(port))
        frame.UsePort(parser.value(port).toStdString(), speedName == "normal"
                                                            ? orvane::ComPortSettings::kNormal
                                                            : orvane::ComPortSettings::kFast);
    frame.resize(1280, 820);
    frame.show();
    if (parser.isSet(connect))
        frame.Connect();
    if (parser.isSet(start)) {
        frame.Session().time.Choose(orvane::TimeSource::System);
        auto* poll = new QTimer(&frame);
        QObject::connect(poll, &QTimer::timeout, &frame, [&frame, poll] {
            if (!frame.Session().link.Responding())
                return;
            poll->stop();
            frame.Session().acquisition.Start();
        });
        poll->start(100);
    }
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        QTimer::singleShot(parser.value(after).toInt(), &frame, [&frame, file] {
            frame.grab().save(file);
            QApplication::quit();
        });
    }
    return app.exec();
}
