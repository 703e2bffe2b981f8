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

 private slots:
  void Hear(const QDBusMessage& message) {
    Heard h;
    h.kind = message.member();
    h.source = {message.service(), message.path()};
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() >= 4) {
      h.detail = arguments.at(0).toString();
      h.detail1 = arguments.at(1).toInt();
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

// The workbench, started as its desktop action starts it.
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
  const QString r1 = cell(1), r2 = cell(2), result = cell(4);
  ASSERT_FALSE(r1.isEmpty());
  EXPECT_TRUE(notifications.front().startsWith(QStringLiteral("Best: R1 %1 Ohm and R2 %2 Ohm in series make %3 Ohm")
                                                    .arg(r1, r2, result)))
      << notifications.front().toStdString();
}

}  // namespace

#include "window_bus_test.moc"
