// The editor's start up to its window, for tests that start it as another user:
// claims the product folder given, writes each message box it would show on a line
// of its own ("box " and the text, its line breaks as "|"), then "runs" or "ends".
// Running, it writes "forward" each time a later start asks it to come forward, and
// ends when its standard input closes.
#include "messageboxes.h"
#include "singleeditor.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using Velmo::SingleEditor;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class PrintedBoxes final : public Look::MessageBoxes
{
public:
    Look::Answer show(QWidget *, const Look::Message &message) override
    {
        say(QStringLiteral("box ") + QString(message.text).replace(QStringLiteral("\r\n"), QStringLiteral("|")));
        return Look::Answer::Ok;
    }
};

}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    PrintedBoxes boxes;
    SingleEditor single(QString::fromLocal8Bit(argv[1]));
    if (!single.claim(boxes)) {
        say(QStringLiteral("ends"));
        return 0;
    }
    QObject::connect(&single, &SingleEditor::comeForward, [] { say(QStringLiteral("forward")); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    say(QStringLiteral("runs"));
    return app.exec();
}
