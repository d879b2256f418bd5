#include "userreturns.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>
#include <QVariantMap>

#include <unistd.h>

namespace Platform {

namespace {

const QString Login = QStringLiteral("org.freedesktop.login1");
const QString LoginPath = QStringLiteral("/org/freedesktop/login1");
const QString LoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString LoginSession = QStringLiteral("org.freedesktop.login1.Session");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString LockedHint = QStringLiteral("LockedHint");

// The screen savers' services and interfaces carry the same name. Their object
// paths differ between desktops (KDE announces on "/ScreenSaver" as well), so any
// path of the service is heard.
const QStringList ScreenSavers = {QStringLiteral("org.freedesktop.ScreenSaver"),
                                  QStringLiteral("org.gnome.ScreenSaver")};

// A blocking call is made only at start and at a resume; none of them may hold the
// listener up for long.
constexpr int CallTimeoutMs = 5000;

bool offered(const QDBusConnection &bus, const QString &service)
{
    if (!bus.isConnected())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    if (names->isServiceRegistered(service))
        return true;
    const QDBusReply<QStringList> activatable = names->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(service);
}

QDBusMessage callLogin(const QString &path, const QString &interface, const QString &method,
                       const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Login, path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::systemBus().call(call, QDBus::Block, CallTimeoutMs);
}

// The object path of the login session this program runs in; "" when logind
// knows of none (a program started by the user's service manager is in none, but
// has the session's number from the desktop's environment).
QString ownSession()
{
    QDBusMessage reply = callLogin(LoginPath, LoginManager, QStringLiteral("GetSessionByPID"),
                                   {quint32(::getpid())});
    if (reply.type() != QDBusMessage::ReplyMessage) {
        const QString id = qEnvironmentVariable("XDG_SESSION_ID");
        if (id.isEmpty())
            return QString();
        reply = callLogin(LoginPath, LoginManager, QStringLiteral("GetSession"), {id});
    }
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst()).path();
}

class ReturnListener : public QObject
{
    Q_OBJECT
public:
    ReturnListener(QObject *context, std::function<void()> onReturn, std::function<void()> onSessionEnd)
        : QObject(context), onReturn_(std::move(onReturn)), onSessionEnd_(std::move(onSessionEnd))
    {
    }

    // Subscribes to what the buses offer; false when they offer nothing.
    bool listen()
    {
        bool listening = false;
        QDBusConnection system = QDBusConnection::systemBus();
        if (offered(system, Login)) {
            listening |= system.connect(Login, LoginPath, LoginManager, QStringLiteral("PrepareForSleep"), this,
                                        SLOT(prepareForSleep(bool)));
            system.connect(Login, LoginPath, LoginManager, QStringLiteral("SessionRemoved"), this,
                           SLOT(sessionRemoved(QDBusMessage)));
            session_ = ownSession();
            if (!session_.isEmpty()) {
                listening |= system.connect(Login, session_, LoginSession, QStringLiteral("Unlock"), this,
                                            SLOT(returned()));
                listening |= system.connect(Login, session_, Properties, QStringLiteral("PropertiesChanged"), this,
                                            SLOT(sessionChanged(QString, QVariantMap, QStringList)));
            }
        }
        QDBusConnection user = QDBusConnection::sessionBus();
        for (const QString &screenSaver : ScreenSavers) {
            if (offered(user, screenSaver))
                listening |= user.connect(screenSaver, QString(), screenSaver, QStringLiteral("ActiveChanged"), this,
                                          SLOT(screenSaverActive(bool)));
        }
        return listening;
    }

private slots:
    void returned() { onReturn_(); }

    void prepareForSleep(bool goingToSleep)
    {
        // A session locked for the sleep is unlocked later, and that is the return.
        if (!goingToSleep && !sessionLocked())
            onReturn_();
    }

    void sessionChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        const auto hint = changed.constFind(LockedHint);
        if (interface == LoginSession && hint != changed.constEnd() && !hint->toBool())
            onReturn_();
    }

    void screenSaverActive(bool active)
    {
        if (!active)
            onReturn_();
    }

    // (identifier, object path); the message itself, for Qt takes a slot's object
    // path parameter for no D-Bus type.
    void sessionRemoved(const QDBusMessage &removed)
    {
        const QVariant path = removed.arguments().value(1);
        if (!session_.isEmpty() && qvariant_cast<QDBusObjectPath>(path).path() == session_)
            onSessionEnd_();
    }

private:
    bool sessionLocked() const
    {
        if (session_.isEmpty())
            return false;
        const QDBusMessage reply = callLogin(session_, Properties, QStringLiteral("Get"), {LoginSession, LockedHint});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    }

    std::function<void()> onReturn_;
    std::function<void()> onSessionEnd_;
    QString session_;
};

}

bool whenUserReturns(QObject *context, std::function<void()> onReturn, std::function<void()> onSessionEnd)
{
    auto *listener = new ReturnListener(context, std::move(onReturn), std::move(onSessionEnd));
    if (listener->listen())
        return true;
    delete listener;
    return false;
}

}

#include "userreturns_unix.moc"
