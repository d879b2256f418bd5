// A stand-in for the programs that shortcuts start: writes its working folder, its
// own path and its arguments, a line each, to "started.txt" beside itself.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile log(QCoreApplication::applicationDirPath() + QStringLiteral("/started.txt"));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    const QString lines = QDir::currentPath() + u'\n' + QCoreApplication::applicationFilePath() + u'\n'
        + arguments.join(u' ') + u'\n';
    log.write(lines.toUtf8());
    return 0;
}
