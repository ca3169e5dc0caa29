// A stand-in for a desktop's tray, as a process of its own on the bus given as
// its argument: the StatusNotifierWatcher that tray icons register with, and
// a host that clicks entries of their menus. It reads commands on stdin and
// says what happened on stdout, one line each:
//   (start)          -> "ready"
//   an icon comes    -> "item SERVICE"
//   "click LABEL"    -> "clicked LABEL", or "no entry LABEL"
//   "entries"        -> "entries LABEL|LABEL|..."
// Labels are given without access-key markers ("Pause", "Budget…").

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QSocketNotifier>
#include <QStringList>
#include <cstdio>

namespace {

const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// stdout is a pipe here and would be buffered in blocks; without the flush the test would wait for
// a line that is still held back.
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// One node of a dbusmenu layout: id, properties and child nodes.
struct MenuEntry {
    int id = 0;
    QVariantMap properties;
    QList<MenuEntry> children;
};

// Reads the wire form (ia{sv}av) in its fixed order. Each child comes wrapped in a variant that
// holds another such structure, so the operator calls itself down the tree.
const QDBusArgument& operator>>(const QDBusArgument& argument, MenuEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        MenuEntry childEntry;
        child.variant().value<QDBusArgument>() >> childEntry;
        entry.children << childEntry;
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

// dbusmenu marks access keys with "_"; "__" is a plain underscore.
QString plainLabel(QString label) {
    // Double underscores are parked as \x01 while the single ones go: "_Save__all" turns into
    // "_Save\x01all", "Save\x01all" and then "Save_all".
    label.replace(QStringLiteral("__"), QStringLiteral("\x01"));
    label.remove(u'_');
    label.replace(QStringLiteral("\x01"), QStringLiteral("_"));
    return label;
}

// Watcher and host in one object: it keeps the items that register and calls the first of them for
// its menu. Its calls block, so the program with the icon has to keep its event loop running to
// answer.
class Watcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
public:
    explicit Watcher(QDBusConnection bus) : bus_(std::move(bus)) {}

    // True from the start, since this process is the host too; a client that asks takes it that
    // registered icons will be shown.
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList registeredItems() const { return items_; }

    // "click Pause" passes on "Pause", the text after the six characters of "click ". Other lines
    // get no answer.
    void command(const QString& line) {
        if (line.startsWith(QStringLiteral("click ")))
            click(line.mid(6));
        else if (line == QStringLiteral("entries"))
            say(QStringLiteral("entries ") + labels().join(u'|'));
    }

public slots:
    // The argument is kept as given and later used as the bus name to call. The "item" line tells
    // the test that the icon has arrived.
    void RegisterStatusNotifierItem(const QString& service) {
        items_ << service;
        say(QStringLiteral("item ") + service);
        emit StatusNotifierItemRegistered(service);
    }
    // Does nothing, but being exported it gives a registering host a normal reply.
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    // Asks the item for its Menu property at each use. An error reply gives an empty path, which
    // entries() turns into an empty list.
    QString menuPath() const {
        QDBusMessage get = QDBusMessage::createMethodCall(
            items_.value(0), QStringLiteral("/StatusNotifierItem"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << itemInterface << QStringLiteral("Menu");
        const QDBusMessage reply = bus_.call(get);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // Get answers with a variant around the value, so the object path has to be unwrapped
        // first.
        return reply.arguments()
            .value(0)
            .value<QDBusVariant>()
            .variant()
            .value<QDBusObjectPath>()
            .path();
    }

    QList<MenuEntry> entries() const {
        const QString path = menuPath();
        if (path.isEmpty())
            return {};
        QDBusMessage layout = QDBusMessage::createMethodCall(items_.value(0), path, menuInterface,
                                                             QStringLiteral("GetLayout"));
        // From the root (0), to full depth (-1), with all properties (empty list). The reply holds
        // a revision and then the layout, hence the check for two arguments and at(1).
        layout << 0 << -1 << QStringList();
        const QDBusMessage reply = bus_.call(layout);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2)
            return {};
        MenuEntry root;
        reply.arguments().at(1).value<QDBusArgument>() >> root;
        return root.children;
    }

    QStringList labels() const {
        QStringList found;
        // Entries without a label, such as separators, are left out. dbusmenu omits properties
        // that have their default, so a missing "visible" counts as true.
        for (const MenuEntry& entry : entries())
            if (entry.properties.contains(QStringLiteral("label")) &&
                entry.properties.value(QStringLiteral("visible"), true).toBool())
                found << plainLabel(entry.properties.value(QStringLiteral("label")).toString());
        return found;
    }

    // Reads the layout anew, so the id sent belongs to the menu as it is now. The first entry with
    // the label is taken.
    void click(const QString& label) {
        const QString path = menuPath();
        for (const MenuEntry& entry : entries()) {
            if (plainLabel(entry.properties.value(QStringLiteral("label")).toString()) != label)
                continue;
            QDBusMessage event = QDBusMessage::createMethodCall(
                items_.value(0), path, menuInterface, QStringLiteral("Event"));
            // The arguments of Event: entry id, event type, a variant with data and an unsigned
            // timestamp.
            event << entry.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
                  << 0u;
            bus_.call(event);
            say(QStringLiteral("clicked ") + label);
            return;
        }
        say(QStringLiteral("no entry ") + label);
    }

    QDBusConnection bus_;
    QStringList items_;
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    // Exit code 2 means no bus address was given, 1 that the object or the name could not be
    // registered.
    if (argc < 2)
        return 2;
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), QStringLiteral("host"));
    Watcher watcher(bus);
    // The object goes first: once the name is taken clients may call at once, and they have to
    // find the object there.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        return 1;

    QFile input;
    input.open(stdin, QIODevice::ReadOnly);
    // Watches descriptor 0, which is stdin. One line is read for each signal, which fits a test
    // that awaits each answer before it sends the next command.
    QSocketNotifier commands(0, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        const QByteArray line = input.readLine();
        // Only the end of input gives an empty array, as a blank line still holds its newline.
        if (line.isEmpty()) {
            QCoreApplication::quit(); // the test has gone
            return;
        }
        watcher.command(QString::fromUtf8(line).trimmed());
    });
    // Said after the name is registered and stdin is watched, so the test can rely on both.
    say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}

#include "fake_tray_host.moc"
