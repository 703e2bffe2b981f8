// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader receives from the real program, taken where it
// leaves the program: on the accessibility bus. Each test starts a private
// desktop (Xvfb, a session bus, the AT-SPI bus and its registry), starts
// seriove on it with accessibility on, and listens to the bus as a reader
// does: it registers for events with the registry, reads the objects the
// events name, and works the window through the same interfaces a reader's
// user would (text, actions).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* Results4k7 = "R1 = 4600; R2 = 100; Chyba abs(R-(R1+R2)) = 0";
constexpr const char* WindowTitle = "seriove spojeni R1+R2";
// The edit box's limit, as app/seriove.1 states it, and the note that tells
// of a refused edit.
constexpr int Limit = 1048576;
constexpr const char* RefusedNote = "Too long: at most\n1048576 characters";

// Runs the event loop until `done` holds or the time is up.
bool WaitFor(const std::function<bool()>& done, int milliseconds) {
  QDeadlineTimer deadline(milliseconds);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// One object on the bus: the application's unique name and the path.
struct Object {
  QString service;
  QString path;
};

// What a reader is told: one AT-SPI event, with what it reads of its source.
struct Heard {
  QString kind;    // "StateChanged", "PropertyChange", ...
  QString detail;  // "showing", "focused", "accessible-description", ...
  int detail1 = 0;
  int detail2 = 0;
  QString data;    // the event's data when it is a text
  Object source;
  QString role;    // of the source, read when the event came
  QString name;
  QString description;
};

class ProgramOnPrivateDesktop : public QObject {
  Q_OBJECT

 public:
  ~ProgramOnPrivateDesktop() override {
    a11y.reset();
    QDBusConnection::disconnectFromBus(QStringLiteral("seriove-a11y"));
    QDBusConnection::disconnectFromBus(QStringLiteral("seriove-session"));
    // The program first, then what it talks to; each ends its own children.
    for (auto it = processes.rbegin(); it != processes.rend(); ++it) {
      (*it)->terminate();
      if (!(*it)->waitForFinished(3000)) (*it)->kill();
      (*it)->waitForFinished(3000);
    }
  }

  // Xvfb, the session bus, the accessibility bus and its registry; then a
  // reader registered for the events this test reads; then the program,
  // with `arguments`.
  void Start(const QStringList& arguments = {}) {
    ASSERT_TRUE(dir.isValid());
    // The workbench keeps its settings here, not in the user's own place.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));

    QProcess& xvfb = Spawn(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                     QStringLiteral("-screen"), QStringLiteral("0"),
                                                     QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                     QStringLiteral("tcp")});
    const QString display = FirstLine(xvfb);
    ASSERT_FALSE(display.isEmpty()) << "Xvfb gave no display";
    environment.insert(QStringLiteral("DISPLAY"), QLatin1Char(':') + display);

    // A session bus that activates nothing by itself.
    const QString config = dir.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>\n"
                   "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n"
                   "</busconfig>\n")
                   .arg(dir.path())
                   .toUtf8());
    file.close();
    QProcess& bus = Spawn(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                          QStringLiteral("--nofork"),
                                                          QStringLiteral("--print-address=1")});
    const QString sessionAddress = FirstLine(bus);
    ASSERT_FALSE(sessionAddress.isEmpty()) << "dbus-daemon gave no address";
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionAddress);

    Spawn(QStringLiteral("/usr/libexec/at-spi-bus-launcher"), {QStringLiteral("--launch-immediately")});
    QDBusConnection session = QDBusConnection::connectToBus(sessionAddress, QStringLiteral("seriove-session"));
    ASSERT_TRUE(session.isConnected());
    QString a11yAddress;
    ASSERT_TRUE(WaitFor(
        [&] {
          const QDBusReply<QString> reply = session.call(QDBusMessage::createMethodCall(
              QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
              QStringLiteral("GetAddress")));
          if (reply.isValid()) a11yAddress = reply.value();
          return !a11yAddress.isEmpty();
        },
        10000))
        << "no accessibility bus";

    // The registry is told the bus's address; the program is not: a Qt 6.4
    // program given AT_SPI_BUS_ADDRESS never registers with the registry.
    QProcessEnvironment registryEnvironment = environment;
    registryEnvironment.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), a11yAddress);
    Spawn(QStringLiteral("/usr/libexec/at-spi2-registryd"), {}, registryEnvironment);
    a11y = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(a11yAddress, QStringLiteral("seriove-a11y")));
    ASSERT_TRUE(a11y->isConnected());
    ASSERT_TRUE(WaitFor([&] { return a11y->interface()->isServiceRegistered(QStringLiteral("org.a11y.atspi.Registry")); },
                        10000))
        << "no registry";

    for (const char* event : {"object:state-changed:showing", "object:state-changed:focused",
                              "object:property-change:accessible-description",
                              "object:property-change:accessible-name", "object:text-changed", "window:activate"}) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
          QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
      call << QString::fromLatin1(event) << QStringList() << QString();
      const QDBusMessage reply = a11y->call(call);
      ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }
    for (const char* member : {"StateChanged", "PropertyChange", "TextChanged"}) {
      ASSERT_TRUE(a11y->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                                QString::fromLatin1(member), this, SLOT(Hear(QDBusMessage))));
    }
    ASSERT_TRUE(a11y->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Window"),
                              QStringLiteral("Activate"), this, SLOT(Hear(QDBusMessage))));

    QProcessEnvironment programEnvironment = environment;
    programEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    program = &Spawn(QStringLiteral(SERIOVE_PROGRAM), arguments, programEnvironment);
    ASSERT_TRUE(program->waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return FindApplication().has_value(); }, 20000)) << "the program never showed up";
  }

  // The program's window on the bus, found as a reader finds it.
  std::optional<Object> FindApplication() {
    for (const Object& application : Children({QStringLiteral("org.a11y.atspi.Registry"),
                                               QStringLiteral("/org/a11y/atspi/accessible/root")})) {
      if (Property(application, QStringLiteral("Name")) == QLatin1String("seriove")) return application;
    }
    return std::nullopt;
  }

  // The program's top-level window with this title.
  std::optional<Object> WaitForWindow(const QString& title) {
    std::optional<Object> found;
    WaitFor(
        [&] {
          if (const std::optional<Object> application = FindApplication()) {
            for (const Object& window : Children(*application)) {
              if (Property(window, QStringLiteral("Name")) == title) found = window;
            }
          }
          return found.has_value();
        },
        10000);
    return found;
  }

  // The first object under the application with this role name and name.
  std::optional<Object> Find(const QString& role, const QString& name) {
    const std::optional<Object> application = FindApplication();
    if (!application) return std::nullopt;
    std::vector<Object> pending{*application};
    while (!pending.empty()) {
      const Object object = pending.back();
      pending.pop_back();
      if (RoleName(object) == role && Property(object, QStringLiteral("Name")) == name) return object;
      for (const Object& child : Children(object)) pending.push_back(child);
    }
    return std::nullopt;
  }

  // The tree under the application, one line per object, for messages.
  std::string Dump() {
    std::string out;
    const std::optional<Object> application = FindApplication();
    if (!application) return "no application";
    std::vector<std::pair<Object, int>> pending{{*application, 0}};
    while (!pending.empty()) {
      const auto [object, depth] = pending.back();
      pending.pop_back();
      out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + RoleName(object).toStdString() + " '" +
             Property(object, QStringLiteral("Name")).toStdString() + "'\n";
      for (const Object& child : Children(object)) pending.push_back({child, depth + 1});
    }
    return out;
  }

  std::optional<Object> WaitForObject(const QString& role, const QString& name, int milliseconds = 10000) {
    std::optional<Object> found;
    WaitFor([&] { return (found = Find(role, name)).has_value(); }, milliseconds);
    return found;
  }

  // Runs the action a reader's user picks by name ("Press", "Toggle").
  bool DoAction(const Object& object, const QString& action) {
    const QDBusMessage actions = a11y->call(QDBusMessage::createMethodCall(
        object.service, object.path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions")));
    if (actions.type() != QDBusMessage::ReplyMessage || actions.arguments().isEmpty()) return false;
    const QDBusArgument list = actions.arguments().at(0).value<QDBusArgument>();
    int index = -1;
    list.beginArray();
    for (int i = 0; !list.atEnd(); ++i) {
      QString actionName, description, keys;
      list.beginStructure();
      list >> actionName >> description >> keys;
      list.endStructure();
      if (actionName == action) index = i;
    }
    list.endArray();
    if (index < 0) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path,
                                                       QStringLiteral("org.a11y.atspi.Action"),
                                                       QStringLiteral("DoAction"));
    call << index;
    return a11y->call(call).type() == QDBusMessage::ReplyMessage;
  }

  // A cell of a table and its column's header, as a reader asks for them.
  std::optional<Object> TableObject(const Object& table, const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(table.service, table.path, QStringLiteral("org.a11y.atspi.Table"),
                                                       method);
    call.setArguments(arguments);
    const QDBusMessage reply = a11y->call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QDBusArgument reference = reply.arguments().at(0).value<QDBusArgument>();
    QString service;
    QDBusObjectPath path;
    reference.beginStructure();
    reference >> service >> path;
    reference.endStructure();
    return Object{service, path.path()};
  }

  bool SetText(const Object& object, const QString& text) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path,
                                                       QStringLiteral("org.a11y.atspi.EditableText"),
                                                       QStringLiteral("SetTextContents"));
    call << text;
    return a11y->call(call).type() == QDBusMessage::ReplyMessage;
  }

  // The text's contents as a reader reads them.
  std::optional<QString> Text(const Object& object) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, QStringLiteral("org.a11y.atspi.Text"),
                                                       QStringLiteral("GetText"));
    call << 0 << -1;
    const QDBusReply<QString> reply = a11y->call(call);
    if (!reply.isValid()) return std::nullopt;
    return reply.value();
  }

  bool CallText(const Object& object, const QString& method, const QList<QVariant>& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path, QStringLiteral("org.a11y.atspi.Text"),
                                                       method);
    call.setArguments(arguments);
    return a11y->call(call).type() == QDBusMessage::ReplyMessage;
  }

  // Puts the text between the offsets on the clipboard, as a reader's
  // "copy" does: the program itself then owns the clipboard.
  bool CopyText(const Object& object, int start, int end) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path,
                                                       QStringLiteral("org.a11y.atspi.EditableText"),
                                                       QStringLiteral("CopyText"));
    call << start << end;
    return a11y->call(call).type() == QDBusMessage::ReplyMessage;
  }

  // The X modifier masks of Ctrl and Alt.
  static constexpr int ControlMask = 1 << 2;
  static constexpr int AltMask = 1 << 3;

  // A key as the keyboard gives it, through the registry's device event
  // controller (X's test extension underneath), as a reader's own key
  // synthesis does; with `control`, Ctrl is held while it is pressed.
  bool PressKey(unsigned keysym, bool control = false) { return PressKeyWith(keysym, control ? ControlMask : 0); }

  // The same with the modifiers of `mask` held.
  bool PressKeyWith(unsigned keysym, int mask) {
    // AT-SPI's key event kinds: a keysym pressed and released, modifiers
    // locked and unlocked.
    constexpr unsigned KeySym = 3;
    constexpr unsigned LockModifiers = 5;
    constexpr unsigned UnlockModifiers = 6;
    const auto generate = [&](int code, unsigned kind) {
      QDBusMessage call = QDBusMessage::createMethodCall(
          QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller"),
          QStringLiteral("org.a11y.atspi.DeviceEventController"), QStringLiteral("GenerateKeyboardEvent"));
      call << code << QString() << kind;
      return a11y->call(call).type() == QDBusMessage::ReplyMessage;
    };
    if (mask != 0 && !generate(mask, LockModifiers)) return false;
    const bool pressed = generate(static_cast<int>(keysym), KeySym);
    if (mask != 0 && !generate(mask, UnlockModifiers)) return false;
    return pressed;
  }

  bool FocusWindow(const QString& title) {
    QProcess focus;
    focus.setProcessEnvironment(environment);
    focus.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(SERIOVE_WINDOW_SCRIPT), QStringLiteral("focus"), title});
    return focus.waitForFinished(30000) && focus.exitStatus() == QProcess::NormalExit && focus.exitCode() == 0;
  }

  QString RoleName(const Object& object) {
    const QDBusReply<QString> reply = a11y->call(QDBusMessage::createMethodCall(
        object.service, object.path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName")));
    return reply.isValid() ? reply.value() : QString();
  }

  QString Property(const Object& object, const QString& property) {
    QDBusMessage call = QDBusMessage::createMethodCall(object.service, object.path,
                                                       QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << QStringLiteral("org.a11y.atspi.Accessible") << property;
    const QDBusReply<QDBusVariant> reply = a11y->call(call);
    return reply.isValid() ? reply.value().variant().toString() : QString();
  }

  std::vector<Heard> Take() { return std::exchange(heard, {}); }

  // The events heard within `milliseconds` that `wanted` picks out.
  std::vector<Heard> Collect(int milliseconds) {
    WaitFor([] { return false; }, milliseconds);
    return Take();
  }

  // Waits for a notification to appear with exactly this text.
  bool WaitForNotification(const QString& text, int milliseconds) {
    return WaitFor(
        [&] {
          for (const Heard& h : heard) {
            if (IsNotificationShown(h) && h.name == text) return true;
          }
          return false;
        },
        milliseconds);
  }

  static bool IsNotificationShown(const Heard& h) {
    return h.kind == QLatin1String("StateChanged") && h.detail == QLatin1String("showing") && h.detail1 == 1 &&
           h.role == QLatin1String("notification");
  }

  QProcess* program = nullptr;

  // The workbench's settings as a user's last run left them, before Start.
  void KeepWorkbenchSettings(const QByteArray& text) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("config/seriove")));
    QFile file(dir.filePath(QStringLiteral("config/seriove/workbench.conf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
  }

 private slots:
  void Hear(const QDBusMessage& message) {
    Heard h;
    h.kind = message.member();
    h.source = {message.service(), message.path()};
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() >= 4) {
      h.detail = arguments.at(0).toString();
      h.detail1 = arguments.at(1).toInt();
      h.detail2 = arguments.at(2).toInt();
      const QVariant data = arguments.at(3).value<QDBusVariant>().variant();
      if (data.userType() == QMetaType::QString) h.data = data.toString();
    }
    // What a reader reads of the source at once, as Orca does.
    h.role = RoleName(h.source);
    h.name = Property(h.source, QStringLiteral("Name"));
    h.description = Property(h.source, QStringLiteral("Description"));
    heard.push_back(h);
  }

 private:
  QProcess& Spawn(const QString& executable, const QStringList& arguments,
                  const std::optional<QProcessEnvironment>& with = std::nullopt) {
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(with.value_or(environment));
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // Nothing outlives the test, whatever way it ends.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process->start(executable, arguments);
    processes.push_back(std::move(process));
    return *processes.back();
  }

  static QString FirstLine(QProcess& process) {
    QDeadlineTimer deadline(10000);
    while (!process.canReadLine() && !deadline.hasExpired()) process.waitForReadyRead(100);
    return QString::fromUtf8(process.readLine()).trimmed();
  }

  std::vector<Object> Children(const Object& object) {
    const QDBusMessage reply = a11y->call(QDBusMessage::createMethodCall(
        object.service, object.path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")));
    std::vector<Object> children;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return children;
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
      QString service;
      QDBusObjectPath path;
      list.beginStructure();
      list >> service >> path;
      list.endStructure();
      children.push_back({service, path.path()});
    }
    list.endArray();
    return children;
  }

  QTemporaryDir dir;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  std::vector<std::unique_ptr<QProcess>> processes;
  std::unique_ptr<QDBusConnection> a11y;
  std::vector<Heard> heard;
};

QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "window_bus_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application(argc, argv);
  return application;
}

class BusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    desktop = std::make_unique<ProgramOnPrivateDesktop>();
    desktop->Start();
  }
  void TearDown() override { desktop.reset(); }

  // Types the value and picks kOhm as a reader's user does, then presses.
  void Press(const QString& value, const char* unit) {
    const std::optional<Object> edit = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("R="));
    ASSERT_TRUE(edit.has_value());
    ASSERT_TRUE(desktop->SetText(*edit, value));
    if (unit != nullptr) {
      const std::optional<Object> radio =
          desktop->WaitForObject(QStringLiteral("radio button"), QString::fromLatin1(unit));
      ASSERT_TRUE(radio.has_value());
      ASSERT_TRUE(desktop->DoAction(*radio, QStringLiteral("Toggle")));
    }
    const std::optional<Object> button = desktop->WaitForObject(QStringLiteral("push button"), QStringLiteral("R1+R2"));
    ASSERT_TRUE(button.has_value());
    ASSERT_TRUE(desktop->DoAction(*button, QStringLiteral("Press")));
  }

  std::unique_ptr<ProgramOnPrivateDesktop> desktop;
};

TEST_F(BusTest, TheUnitKeysAreHeardWhenTheWindowOpens) {
  if (HasFatalFailure()) return;
  // A window manager activates the new window; this desktop has none, so
  // the window is given the X input focus as a window manager gives it.
  ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("seriove spojeni R1+R2")).has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->FocusWindow(QStringLiteral("seriove spojeni R1+R2")));
  bool hintHeard = false;
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const Heard& h : desktop->Take()) {
          if (h.kind == QLatin1String("StateChanged") && h.detail == QLatin1String("focused") && h.detail1 == 1 &&
              h.role == QLatin1String("text") && h.name == QLatin1String("R=")) {
            hintHeard = h.description.contains(QLatin1String("Alt+O Ohm")) &&
                        h.description.contains(QLatin1String("Alt+K kOhm")) &&
                        h.description.contains(QLatin1String("Alt+M MOhm"));
            return true;
          }
        }
        return false;
      },
      10000))
      << "the edit box never got the focus";
  EXPECT_TRUE(hintHeard);
}

TEST_F(BusTest, EveryPressIsHeardAsANotificationWithTheResults) {
  if (HasFatalFailure()) return;
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    Press(QStringLiteral("4.7"), press == 0 ? "kOhm" : nullptr);
    EXPECT_TRUE(desktop->WaitForNotification(QString::fromLatin1(Results4k7), 10000));
    desktop->Take();
  }
}

TEST_F(BusTest, NothingThatCouldPassForAnAnswerIsHeardAfterAnErrorBox) {
  if (HasFatalFailure()) return;
  Press(QStringLiteral("4.7"), "kOhm");
  ASSERT_TRUE(desktop->WaitForNotification(QString::fromLatin1(Results4k7), 10000));
  Press(QStringLiteral("abc"), nullptr);
  const std::optional<Object> ok = desktop->WaitForObject(QStringLiteral("push button"), QStringLiteral("OK"));
  ASSERT_TRUE(ok.has_value()) << "no error box";
  desktop->Take();
  ASSERT_TRUE(desktop->DoAction(*ok, QStringLiteral("Press")));
  ASSERT_TRUE(WaitFor([&] { return !desktop->Find(QStringLiteral("push button"), QStringLiteral("OK")); }, 10000));
  for (const Heard& h : desktop->Collect(2000)) {
    const QString all = h.data + QLatin1Char('|') + h.name + QLatin1Char('|') + h.description;
    EXPECT_FALSE(ProgramOnPrivateDesktop::IsNotificationShown(h)) << all.toStdString();
    EXPECT_FALSE(all.contains(QLatin1String("R1 ="))) << h.kind.toStdString() << " " << h.detail.toStdString()
                                                      << " " << h.detail1 << " " << h.role.toStdString() << " "
                                                      << all.toStdString();
  }
  // Still listening: the next good press is heard.
  Press(QStringLiteral("4.7"), nullptr);
  EXPECT_TRUE(desktop->WaitForNotification(QString::fromLatin1(Results4k7), 10000));
}

// ------------------------------------------------------ refused edits

// Where two texts part, for messages that must not print a million
// characters.
std::string Difference(const QString& heard, const QString& real) {
  qsizetype at = 0;
  while (at < heard.size() && at < real.size() && heard[at] == real[at]) ++at;
  return "the reader's copy has " + std::to_string(heard.size()) + " characters, the box " +
         std::to_string(real.size()) + "; they part at " + std::to_string(at) + ": \"" +
         heard.mid(at, 20).toStdString() + "\" against \"" + real.mid(at, 20).toStdString() + "\"";
}

// The text a reader keeps of `object`: the text it read, changed by every
// text-changed event of the object as it comes, by offset and length as
// readers apply them. An event that does not fit the copy (a deletion of
// text the copy does not hold there, an offset beyond its end) is a fault
// of its own.
struct ReadersCopy {
  QString text;
  std::vector<std::string> misfits;
  int changes = 0;  // the events applied or found misfit
};

ReadersCopy Apply(QString text, const std::vector<Heard>& heard, const Object& object) {
  ReadersCopy copy{std::move(text), {}};
  for (const Heard& h : heard) {
    if (h.kind != QLatin1String("TextChanged") || h.source.service != object.service ||
        h.source.path != object.path) {
      continue;
    }
    const int start = h.detail1;
    const int length = h.detail2;
    ++copy.changes;
    const std::string what = h.detail.toStdString() + " (" + std::to_string(start) + ", " + std::to_string(length) + ")";
    if (h.detail.startsWith(QLatin1String("insert"))) {
      if (start < 0 || start > copy.text.size() || h.data.size() != length) {
        copy.misfits.push_back(what + " does not fit a copy of " + std::to_string(copy.text.size()));
        continue;
      }
      copy.text.insert(start, h.data);
    } else if (h.detail.startsWith(QLatin1String("delete"))) {
      if (start < 0 || length < 0 || start + length > copy.text.size() || copy.text.mid(start, length) != h.data) {
        copy.misfits.push_back(what + " deletes what a copy of " + std::to_string(copy.text.size()) +
                               " does not hold there");
        continue;
      }
      copy.text.remove(start, length);
    }
  }
  return copy;
}

// An edit that the box refuses, made as a reader's user makes it: `prepare`
// brings the box to where the edit starts, `edit` tries it; the box must
// then hold `kept`. An `unheard` edit is refused before the box changes, so
// readers are told of no change at all (nor "Selection deleted").
struct RefusedEdit {
  const char* name;
  std::function<bool(ProgramOnPrivateDesktop&, const Object&)> prepare;
  std::function<bool(ProgramOnPrivateDesktop&, const Object&)> edit;
  QString kept;
  bool unheard;
};

void PrintTo(const RefusedEdit& edit, std::ostream* out) { *out << edit.name; }

const QString Ones(Limit, QLatin1Char('1'));

const RefusedEdit RefusedEdits[] = {
    {"PasteByKeyOverASelection",
     // The program's own clipboard gets the limit's worth of text from the
     // box; then "4." of "4.7" is selected and Ctrl+V replaces it.
     [](ProgramOnPrivateDesktop& desktop, const Object& box) {
       return desktop.SetText(box, Ones) && desktop.CopyText(box, 0, Limit) &&
              desktop.SetText(box, QStringLiteral("4.7")) &&
              desktop.CallText(box, QStringLiteral("SetSelection"), {0, 0, 2});
     },
     [](ProgramOnPrivateDesktop& desktop, const Object&) { return desktop.PressKey('v', true); },
     QStringLiteral("4.7"), true},
    {"PasteFromTheMenuOverASelection",
     // The same paste through the edit box's own menu, opened by the Menu
     // key; P is its Paste item's key.
     [](ProgramOnPrivateDesktop& desktop, const Object& box) {
       return desktop.SetText(box, Ones) && desktop.CopyText(box, 0, Limit) &&
              desktop.SetText(box, QStringLiteral("4.7")) &&
              desktop.CallText(box, QStringLiteral("SetSelection"), {0, 0, 2});
     },
     [](ProgramOnPrivateDesktop& desktop, const Object&) {
       constexpr unsigned MenuKey = 0xff67;
       if (!desktop.PressKey(MenuKey)) return false;
       WaitFor([] { return false; }, 500);
       return desktop.PressKey('p');
     },
     QStringLiteral("4.7"), false},
    {"TypeAtTheLimit",
     [](ProgramOnPrivateDesktop& desktop, const Object& box) {
       return desktop.SetText(box, Ones) && desktop.CallText(box, QStringLiteral("SetCaretOffset"), {Limit});
     },
     [](ProgramOnPrivateDesktop& desktop, const Object&) { return desktop.PressKey('1'); }, Ones, false},
    {"SetTextContentsBeyondTheLimit",
     [](ProgramOnPrivateDesktop& desktop, const Object& box) {
       return desktop.SetText(box, QStringLiteral("4.7"));
     },
     [](ProgramOnPrivateDesktop& desktop, const Object& box) {
       return desktop.SetText(box, Ones + QLatin1Char('1'));
     },
     QStringLiteral("4.7"), true},
};

class RefusedEditTest : public BusTest, public ::testing::WithParamInterface<RefusedEdit> {};

// Qt tells readers of an edit as it makes it, before the box can refuse it;
// whatever it told them, the reader's copy must end as the box's text.
TEST_P(RefusedEditTest, LeavesReadersWithTheTextTheBoxKept) {
  if (HasFatalFailure()) return;
  const RefusedEdit& refused = GetParam();
  ASSERT_TRUE(desktop->WaitForWindow(QString::fromLatin1(WindowTitle)).has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->FocusWindow(QString::fromLatin1(WindowTitle)));
  const std::optional<Object> box = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("R="));
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(refused.prepare(*desktop, *box));
  // The copy starts from the text read once every earlier event is in.
  desktop->Collect(1000);
  const std::optional<QString> before = desktop->Text(*box);
  ASSERT_TRUE(before.has_value());
  ASSERT_TRUE(refused.edit(*desktop, *box));
  ASSERT_TRUE(desktop->WaitForNotification(QString::fromLatin1(RefusedNote), 20000)) << "the edit was not refused";
  const std::vector<Heard> heard = desktop->Collect(1500);
  const std::optional<QString> real = desktop->Text(*box);
  ASSERT_TRUE(real.has_value());
  EXPECT_TRUE(*real == refused.kept) << Difference(*real, refused.kept);
  const ReadersCopy copy = Apply(*before, heard, *box);
  for (const std::string& misfit : copy.misfits) ADD_FAILURE() << misfit;
  EXPECT_TRUE(copy.text == *real) << Difference(copy.text, *real);
  if (refused.unheard) {
    EXPECT_EQ(copy.changes, 0) << "readers were told of changes";
  }
}

INSTANTIATE_TEST_SUITE_P(Edits, RefusedEditTest, ::testing::ValuesIn(RefusedEdits),
                         [](const ::testing::TestParamInfo<RefusedEdit>& info) { return std::string(info.param.name); });

// The workbench, started as its desktop action starts it.
// Alt+W opens the workbench in the classic window's process: both windows'
// edit boxes are then the same class, read through the same accessible
// interface, and a reader reads either.
TEST_F(BusTest, AfterAltWBothWindowsEditBoxesAreRead) {
  if (HasFatalFailure()) return;
  const QString classicTitle = QStringLiteral("seriove spojeni R1+R2");
  ASSERT_TRUE(desktop->WaitForWindow(classicTitle).has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->FocusWindow(classicTitle));
  const std::optional<Object> classic = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("R="));
  ASSERT_TRUE(classic.has_value()) << desktop->Dump();
  ASSERT_TRUE(WaitFor(
      [&] {
        for (const Heard& h : desktop->Take()) {
          if (h.kind == QLatin1String("StateChanged") && h.detail == QLatin1String("focused") && h.detail1 == 1 &&
              h.name == QLatin1String("R="))
            return true;
        }
        return false;
      },
      10000))
      << "the edit box never got the focus";
  constexpr unsigned KeyW = 0x77;
  ASSERT_TRUE(desktop->PressKeyWith(KeyW, ProgramOnPrivateDesktop::AltMask));
  ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("seriove workbench")).has_value()) << desktop->Dump();
  const std::optional<Object> value = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("Value:"));
  ASSERT_TRUE(value.has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->SetText(*value, QStringLiteral("4k7")));
  ASSERT_TRUE(desktop->SetText(*classic, QStringLiteral("4.7")));
  EXPECT_EQ(desktop->Text(*value), QStringLiteral("4k7"));
  EXPECT_EQ(desktop->Text(*classic), QStringLiteral("4.7"));
  // The workbench answered what was typed into it.
  const std::optional<Object> table = desktop->WaitForObject(QStringLiteral("table"), QStringLiteral("Answers"));
  ASSERT_TRUE(table.has_value()) << desktop->Dump();
  const std::optional<Object> r1 = desktop->TableObject(*table, QStringLiteral("GetAccessibleAt"), {0, 1});
  ASSERT_TRUE(r1.has_value());
  EXPECT_FALSE(desktop->Property(*r1, QStringLiteral("Name")).isEmpty());
}

class WorkbenchBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application();
    desktop = std::make_unique<ProgramOnPrivateDesktop>();
    desktop->Start({QStringLiteral("--workbench")});
  }
  void TearDown() override { desktop.reset(); }

  std::unique_ptr<ProgramOnPrivateDesktop> desktop;
};

TEST_F(WorkbenchBusTest, TheBestAnswerIsHeardOnceTypingPausesAndTheCellsAreReadWithTheirHeaders) {
  if (HasFatalFailure()) return;
  ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("seriove workbench")).has_value()) << desktop->Dump();
  const std::optional<Object> edit = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("Value:"));
  ASSERT_TRUE(edit.has_value()) << desktop->Dump();
  desktop->Take();
  // Typed a key at a time, faster than the pause the notice waits for.
  for (const char* typed : {"4", "4k", "4k7"}) ASSERT_TRUE(desktop->SetText(*edit, QString::fromLatin1(typed)));
  const std::vector<Heard> heard = desktop->Collect(2000);
  std::vector<QString> notifications;
  for (const Heard& h : heard) {
    if (ProgramOnPrivateDesktop::IsNotificationShown(h)) notifications.push_back(h.name);
  }
  ASSERT_EQ(notifications.size(), 1u);

  // The table's first row, read cell by cell as a reader reads it.
  const std::optional<Object> table = desktop->WaitForObject(QStringLiteral("table"), QStringLiteral("Answers"));
  ASSERT_TRUE(table.has_value()) << desktop->Dump();
  const auto cell = [&](int column) {
    const std::optional<Object> found = desktop->TableObject(*table, QStringLiteral("GetAccessibleAt"), {0, column});
    return found ? desktop->Property(*found, QStringLiteral("Name")) : QString();
  };
  const auto header = [&](int column) {
    const std::optional<Object> found = desktop->TableObject(*table, QStringLiteral("GetColumnHeader"), {column});
    return found ? desktop->Property(*found, QStringLiteral("Name")) : QString();
  };
  EXPECT_EQ(header(1), "R1 (Ohm)");
  EXPECT_EQ(header(2), "R2 (Ohm)");
  EXPECT_EQ(header(3), "Join");
  EXPECT_EQ(cell(3), "in series");
  // Each cell says what it is: a row is read without its headers.
  const QString r1 = cell(1), r2 = cell(2), result = cell(4);
  EXPECT_EQ(cell(0), "rank 1");
  ASSERT_TRUE(r1.startsWith(QLatin1String("R1 ")) && r1.endsWith(QLatin1String(" Ohm"))) << r1.toStdString();
  ASSERT_TRUE(r2.startsWith(QLatin1String("R2 "))) << r2.toStdString();
  ASSERT_TRUE(result.startsWith(QLatin1String("makes "))) << result.toStdString();
  EXPECT_TRUE(notifications.front().startsWith(QStringLiteral("Best: %1 and %2 in series make %3")
                                                    .arg(r1, r2, result.mid(6))))
      << notifications.front().toStdString();
}

bool IsFocused(const Heard& h) {
  return h.kind == QLatin1String("StateChanged") && h.detail == QLatin1String("focused") && h.detail1 == 1;
}

// Keys as X names them.
constexpr unsigned KeyDown = 0xff54;
constexpr unsigned KeyUp = 0xff52;
constexpr unsigned KeyEscape = 0xff1b;

TEST_F(WorkbenchBusTest, OnlyWhatHasTheFocusSaysSoAndTheTableTellsItsCellWhenEntered) {
  if (HasFatalFailure()) return;
  ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("seriove workbench")).has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->FocusWindow(QStringLiteral("seriove workbench")));
  const std::optional<Object> edit = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("Value:"));
  ASSERT_TRUE(edit.has_value()) << desktop->Dump();
  desktop->Collect(1000);
  // New answers from keys in the value box and from the rows box.
  for (const char* typed : {"4", "4k", "4k7"}) ASSERT_TRUE(desktop->SetText(*edit, QString::fromLatin1(typed)));
  ASSERT_TRUE(desktop->PressKeyWith('r', ProgramOnPrivateDesktop::AltMask));
  ASSERT_TRUE(desktop->PressKey(KeyUp));
  std::vector<QString> claimed;
  for (const Heard& h : desktop->Collect(2000)) {
    if (IsFocused(h)) claimed.push_back(h.role + QLatin1Char(' ') + h.name);
  }
  EXPECT_EQ(claimed, std::vector<QString>{QStringLiteral("spin box Rows:")});

  ASSERT_TRUE(desktop->PressKeyWith('a', ProgramOnPrivateDesktop::AltMask));
  std::vector<Heard> focused;
  for (const Heard& h : desktop->Collect(2000)) {
    if (IsFocused(h)) focused.push_back(h);
  }
  ASSERT_FALSE(focused.empty());
  const std::optional<Object> table = desktop->WaitForObject(QStringLiteral("table"), QStringLiteral("Answers"));
  ASSERT_TRUE(table.has_value());
  const std::optional<Object> first = desktop->TableObject(*table, QStringLiteral("GetAccessibleAt"), {0, 0});
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(focused.back().role, "cell") << "a reader ends on the table itself";
  EXPECT_EQ(focused.back().name, desktop->Property(*first, QStringLiteral("Name")));
}

TEST_F(WorkbenchBusTest, AListsChoiceIsReadOnTheFocusAndToldOnEveryChange) {
  if (HasFatalFailure()) return;
  ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("seriove workbench")).has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->FocusWindow(QStringLiteral("seriove workbench")));
  desktop->Collect(1000);
  ASSERT_TRUE(desktop->PressKeyWith('n', ProgramOnPrivateDesktop::AltMask));
  std::optional<Heard> list;
  for (const Heard& h : desktop->Collect(1500)) {
    if (IsFocused(h)) list = h;
  }
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(list->role, "combo box");
  EXPECT_EQ(list->description, "Ohm");
  for (const char* choice : {"kOhm", "MOhm"}) {
    SCOPED_TRACE(choice);
    ASSERT_TRUE(desktop->PressKey(KeyDown));
    std::vector<QString> told;
    for (const Heard& h : desktop->Collect(1500)) {
      if (IsFocused(h)) told.push_back(h.role + QLatin1Char(' ') + h.name);
    }
    EXPECT_EQ(told, std::vector<QString>{QStringLiteral("list item ") + QLatin1String(choice)});
    EXPECT_EQ(desktop->Property(list->source, QStringLiteral("Description")), QLatin1String(choice));
  }
}

// With no window manager, nothing activates the window again when the
// dialog goes; the access keys must still work then.
TEST_F(WorkbenchBusTest, AccessKeysWorkAfterTheFileDialogCloses) {
  if (HasFatalFailure()) return;
  ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("seriove workbench")).has_value()) << desktop->Dump();
  ASSERT_TRUE(desktop->FocusWindow(QStringLiteral("seriove workbench")));
  const std::optional<Object> edit = desktop->WaitForObject(QStringLiteral("text"), QStringLiteral("Value:"));
  ASSERT_TRUE(edit.has_value());
  desktop->Collect(1000);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(desktop->PressKeyWith('i', ProgramOnPrivateDesktop::AltMask));
    ASSERT_TRUE(desktop->WaitForWindow(QStringLiteral("Choose a stock file")).has_value()) << desktop->Dump();
    desktop->Collect(1000);
    ASSERT_TRUE(desktop->PressKey(KeyEscape));
    ASSERT_TRUE(WaitFor([&] { return !desktop->Find(QStringLiteral("dialog"), QStringLiteral("Choose a stock file")); },
                        10000));
    desktop->Collect(500);
  }
  ASSERT_TRUE(desktop->PressKeyWith('n', ProgramOnPrivateDesktop::AltMask));
  bool listFocused = false;
  for (const Heard& h : desktop->Collect(1500)) {
    if (IsFocused(h) && h.role == QLatin1String("combo box") && h.description == QLatin1String("Ohm")) {
      listFocused = true;
    }
  }
  EXPECT_TRUE(listFocused) << "Alt+N did not reach the unit list";
  EXPECT_EQ(desktop->Text(*edit).value_or(QStringLiteral("?")), "") << "an access key typed its letter";
}

// The divider page, as a user who left the workbench on it finds it again.
TEST(DividerBusTest, TheBestDividerIsHeardOnceTypingPausesAndItsCellsAreReadWithTheirHeaders) {
  Application();
  ProgramOnPrivateDesktop desktop;
  desktop.KeepWorkbenchSettings("page=divider\n");
  desktop.Start({QStringLiteral("--workbench")});
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(desktop.WaitForWindow(QStringLiteral("seriove workbench")).has_value()) << desktop.Dump();
  const std::optional<Object> output = desktop.WaitForObject(QStringLiteral("text"), QStringLiteral("Output (V):"));
  ASSERT_TRUE(output.has_value()) << desktop.Dump();
  desktop.Take();
  for (const char* typed : {"5", "5.", "5.0"}) ASSERT_TRUE(desktop.SetText(*output, QString::fromLatin1(typed)));
  std::vector<QString> notifications;
  for (const Heard& h : desktop.Collect(2000)) {
    if (ProgramOnPrivateDesktop::IsNotificationShown(h)) notifications.push_back(h.name);
  }
  ASSERT_EQ(notifications.size(), 1u);

  const std::optional<Object> table = desktop.WaitForObject(QStringLiteral("table"), QStringLiteral("Dividers"));
  ASSERT_TRUE(table.has_value()) << desktop.Dump();
  const auto cell = [&](int column) {
    const std::optional<Object> found = desktop.TableObject(*table, QStringLiteral("GetAccessibleAt"), {0, column});
    return found ? desktop.Property(*found, QStringLiteral("Name")) : QString();
  };
  const auto header = [&](int column) {
    const std::optional<Object> found = desktop.TableObject(*table, QStringLiteral("GetColumnHeader"), {column});
    return found ? desktop.Property(*found, QStringLiteral("Name")) : QString();
  };
  EXPECT_EQ(header(1), "R1 top (Ohm)");
  EXPECT_EQ(header(2), "R2 bottom (Ohm)");
  EXPECT_EQ(header(3), "Vout (V)");
  const QString top = cell(1), bottom = cell(2), vout = cell(3);
  ASSERT_TRUE(top.startsWith(QLatin1String("R1 "))) << top.toStdString();
  ASSERT_TRUE(vout.startsWith(QLatin1String("Vout ")) && vout.endsWith(QLatin1String(" V"))) << vout.toStdString();
  EXPECT_TRUE(notifications.front().startsWith(QStringLiteral("Best: %1 over %2 give %3").arg(top, bottom, vout.mid(5))))
      << notifications.front().toStdString();
}

}  // namespace

#include "window_bus_test.moc"
