#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace TestSupport {

namespace {
std::unique_ptr<QTemporaryDir> home;
}

void isolateFromHome()
{
    home = std::make_unique<QTemporaryDir>();
    const QString path = home->path();
    const auto set = [&](const char *name, const QString &sub) {
        QDir(path).mkpath(sub);
        qputenv(name, QDir(path).filePath(sub).toUtf8());
    };
    set("HOME", QStringLiteral("."));
    set("XDG_CONFIG_HOME", QStringLiteral(".config"));
    set("XDG_DATA_HOME", QStringLiteral(".local/share"));
    set("XDG_CACHE_HOME", QStringLiteral(".cache"));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString homeFolder()
{
    return home ? home->path() : QString();
}

void whenModalAppears(std::function<void(QWidget *)> action, int timeoutMs)
{
    auto *timer = new QTimer;
    auto elapsed = std::make_shared<int>(0);
    constexpr int step = 10;
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, timeoutMs, action]() {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            timer->deleteLater();
            timer->stop();
            action(modal);
            return;
        }
        *elapsed += step;
        if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            QTest::qFail("no modal window appeared", __FILE__, __LINE__);
        }
    });
    timer->start(step);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        QTest::qFail(qPrintable(QStringLiteral("cannot write %1").arg(path)), __FILE__, __LINE__);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}
