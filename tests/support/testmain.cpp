#include "testmain.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>
#include <vector>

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

namespace {

// The modals that an action of whenModalAppears() is running on.
QList<QWidget *> served;

// The test function and data row running now.
QByteArray currentTest()
{
    return QByteArray(QTest::currentTestFunction()) + '/' + QTest::currentDataTag();
}

}

QString unnamedControls(const QWidget *window)
{
    const auto qtPart = [window](const QObject *object) {
        for (; object && object != window; object = object->parent()) {
            if (object->objectName().startsWith(QLatin1String("qt_")))
                return true;
        }
        return false;
    };
    QStringList unnamed;
    QList<QAction *> actions;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || qtPart(widget))
            continue;
        // A plain widget only holds controls.
        if (widget->objectName().isEmpty() && widget->metaObject() != &QWidget::staticMetaObject)
            unnamed += QString::fromLatin1(widget->metaObject()->className());
        if (qobject_cast<const QMenuBar *>(widget) || qobject_cast<const QToolBar *>(widget))
            actions += widget->actions();
    }
    // The entries of the menus too, a menu's own entry in the menu bar included.
    for (int i = 0; i < actions.size(); ++i) {
        if (actions[i]->objectName().isEmpty())
            unnamed += QStringLiteral("QAction ") + actions[i]->text();
        if (const QMenu *menu = actions[i]->menu())
            actions += menu->actions();
    }
    return unnamed.join(QStringLiteral(", "));
}

void endModalsOfFailedTests()
{
    auto *timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (!QTest::currentTestFailed())
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || served.contains(modal))
            return;
        // reject() ends also a box that ignores Escape and its close box.
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer->start(20);
}

void whenModalAppears(std::function<void(QWidget *)> action, int timeoutMs)
{
    // A wait belongs to the test (and data row) that set it: it must not act in a
    // later one, nor fail it, nor wait on after its own test has failed.
    const QByteArray test = currentTest();
    auto *timer = new QTimer;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, timeoutMs, action, test]() {
        const auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (currentTest() != test || QTest::currentTestFailed()) {
            finish();
            return;
        }
        // A modal that an action is still busy with has not just appeared.
        if (QWidget *modal = QApplication::activeModalWidget();
            modal && modal->isVisible() && !served.contains(modal)) {
            finish();
            // The action outlives the timer, which it may see deleted.
            const auto run = action;
            served.append(modal);
            run(modal);
            served.removeOne(modal);
            return;
        }
        if (elapsed.hasExpired(timeoutMs)) {
            finish();
            QTest::qFail("no modal window appeared", __FILE__, __LINE__);
        }
    });
    timer->start(10);
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double costRatio(const std::function<void()> &floor, const std::function<void()> &subject, int runs)
{
    const auto timed = [](const std::function<void()> &action) {
        return [action] {
            QElapsedTimer timer;
            timer.start();
            action();
            return double(timer.nsecsElapsed());
        };
    };
    return measuredCostRatio(timed(floor), timed(subject), runs);
}

double measuredCostRatio(const std::function<double()> &floor, const std::function<double()> &subject, int runs)
{
    std::vector<double> floors;
    std::vector<double> subjects;
    for (int run = 0; run < runs; ++run) {
        floors.push_back(floor());
        subjects.push_back(subject());
    }
    return std::max(median(subjects), 1.0) / std::max(median(floors), 1.0);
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
