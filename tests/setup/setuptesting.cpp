/*
 * Gives each setup test a throwaway user and product folder, and reads back what setup left there.
 * UserFolders points the environment at a temporary home for as long as it lives, so it must exist
 * before anything asks for those folders. ProductFolder fills a folder with scripts that log how
 * they were started, and launchEntry() waits for that log. The readers run outside tools through
 * run() or parse the files themselves, so that setup's output is not judged by setup's own code.
 */
#include "setuptesting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace SetupTesting {

namespace {

// The constructor saves these and the destructor puts them back; a variable that the constructor
// sets but this list lacks would leak into the next test.
const QList<QByteArray> Variables = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};

QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // False after 30 seconds, and also when the program cannot be started. The exit code is then
    // -1, as after a crash, so a tool that is not installed never looks like a success.
    const bool finished = process.waitForFinished(30000);
    if (exitCode)
        *exitCode = finished && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

}

UserFolders::UserFolders()
{
    // An unset variable is kept apart from an empty one, as the destructor must unset the first
    // and set the second to "" again.
    for (const QByteArray &name : Variables)
        saved_[name] = qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData()))
                                                                   : std::nullopt;
    // Making the configuration folder makes home() as well, its parent.
    QDir().mkpath(config());
    QDir().mkpath(data());
    QDir().mkpath(desktop());
    qputenv("HOME", home().toUtf8());
    qputenv("XDG_CONFIG_HOME", config().toUtf8());
    qputenv("XDG_DATA_HOME", data().toUtf8());
}

UserFolders::~UserFolders()
{
    for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

QString UserFolders::home() const { return root_.path() + QStringLiteral("/home"); }
QString UserFolders::config() const { return home() + QStringLiteral("/.config"); }
QString UserFolders::data() const { return home() + QStringLiteral("/データ フォルダ"); }
QString UserFolders::desktop() const { return home() + QStringLiteral("/Desktop"); }
QString UserFolders::windows() const { return data() + QStringLiteral("/tavo"); }
QString UserFolders::programs() const { return windows() + QStringLiteral("/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ"); }
QString UserFolders::startup() const { return programs() + QStringLiteral("/ｽﾀｰﾄｱｯﾌﾟ"); }
QString UserFolders::group() const { return programs() + QStringLiteral("/Velmora"); }
QString UserFolders::windowsDesktop() const { return windows() + QStringLiteral("/ﾃﾞｽｸﾄｯﾌﾟ"); }

QStringList UserFolders::files() const
{
    QStringList result;
    const QDir base(home());
    // Without Hidden the walk would skip ".config" and all below it. Only files are listed, so an
    // empty folder left behind does not show.
    QDirIterator it(home(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        result.append(base.relativeFilePath(it.next()));
    result.sort();
    return result;
}

ProductFolder::ProductFolder(const QString &name)
{
    path_ = root_.path() + u'/' + name + u'/';
    if (!QDir().mkpath(path_))
        return;
    // The log lies beside the product folder, not in it, so a started program does not change
    // contents().
    const QByteArray log = startLog().toUtf8();
    // The script writes to a ".new" file and renames it when complete, because launchEntry() reads
    // the log as soon as it exists and could otherwise get half of it.
    const QByteArray script = "#!/bin/sh\n{ pwd; printf '%s\\n' \"$0\" \"$@\"; } > '" + log
                            + ".new' && mv '" + log + ".new' '" + log + "'\n";
    valid_ = true;
    for (const char *program : {"Velmo", "Lumetra", "LumetraWatch", "Installer", "klarex"}) {
        QFile file(path_ + QLatin1String(program));
        // The checks are chained, so after the first failure no further program is written and
        // isValid() stays false.
        valid_ = valid_ && file.open(QIODevice::WriteOnly) && file.write(script) == script.size()
              && file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    QFile data(path_ + QStringLiteral("velmo.dat"));
    valid_ = valid_ && data.open(QIODevice::WriteOnly) && data.write("\"20000507\",\"朝会\",\"\",\"\",\"\"\r\n") > 0;
}

QString ProductFolder::path() const { return path_; }
QString ProductFolder::startLog() const { return root_.path() + QStringLiteral("/started.txt"); }

QMap<QString, QByteArray> ProductFolder::contents() const
{
    QMap<QString, QByteArray> result;
    const QStringList names = QDir(path_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        QFile file(path_ + name);
        // A subfolder cannot be opened as a file; it is kept as "(unreadable)", so that it still
        // counts in a comparison.
        result[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return result;
}

LinkInfo readLink(const QString &path)
{
    LinkInfo info;
    int exitCode = 0;
    info.output = run(QStringLiteral("lnkinfo"), {path}, &exitCode);
    info.read = exitCode == 0;
    const QStringList lines = info.output.split(u'\n');
    for (const QString &line : lines) {
        // Splits at the first colon followed by a space, so a later one stays in the value. Lines
        // without one are headings or blank and are passed over.
        const qsizetype colon = line.indexOf(QLatin1String(": "));
        if (colon < 0)
            continue;
        const QString key = line.left(colon).trimmed();
        const QString value = line.mid(colon + 2);
        if (key == QLatin1String("Local path"))
            info.localPath = value;
        else if (key == QLatin1String("Working directory"))
            info.workingDirectory = value;
        else if (key == QLatin1String("Command line arguments"))
            info.arguments = value;
    }
    return info;
}

Validation validateEntry(const QString &path)
{
    Validation validation;
    int exitCode = 0;
    validation.output = run(QStringLiteral("desktop-file-validate"), {path}, &exitCode);
    // A hint is advice (our menu entries' own category, which our menu takes in);
    // a warning or an error is a fault.
    validation.valid = exitCode == 0 && !validation.output.contains(QLatin1String(": warning: "))
                    && !validation.output.contains(QLatin1String(": error: "));
    return validation;
}

QMap<QString, QString> entryKeys(const QString &path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    bool inMainGroup = false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        // Each group header switches the flag, so keys of other groups are left out. The split is
        // at the first "=": "Exec=a=b" gives the key "Exec" and the value "a=b".
        if (line.startsWith(u'['))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (const qsizetype equals = line.indexOf(u'='); inMainGroup && equals > 0)
            keys[line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

namespace {
const QList<int> IconSizes = {16, 24, 32, 48, 64, 128, 256};

QString iconFolder(int size)
{
    return QStringLiteral("icons/hicolor/%1x%1/apps").arg(size);
}
}

QString iconOf(const QString &program)
{
    // The prefix takes in both "Lumetra" and "LumetraWatch", which share the reader's icon.
    if (program.startsWith(QLatin1String("Lumetra")))
        return IconNames[1];
    return program == QLatin1String("klarex") ? IconNames[2] : IconName;
}

QStringList iconFiles()
{
    QStringList files;
    for (const QString &name : IconNames) {
        // Seven sizes of three icons make 21 paths. The folder's name is written out here and must
        // match UserFolders::data().
        for (const int size : IconSizes)
            files.append(QStringLiteral("データ フォルダ/") + iconFolder(size) + u'/' + name + QStringLiteral(".png"));
    }
    // Sorted as text, "128x128" comes before "16x16", so the order of IconSizes would not do.
    files.sort();
    return files;
}

QString iconProblem(const UserFolders &user, const QString &name)
{
    // The theme's own description lies with the system; the user's folder adds
    // pictures to the folders it lists.
    const QString index = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                 QStringLiteral("icons/hicolor/index.theme"));
    // The comma-separated value is read as a list. Where the system has no hicolor index the list
    // stays empty, and only the pictures are checked.
    const QStringList listed = index.isEmpty()
        ? QStringList()
        : QSettings(index, QSettings::IniFormat).value(QStringLiteral("Icon Theme/Directories")).toStringList();
    for (const int size : IconSizes) {
        // The theme lists its folders relative to itself: "icons/hicolor/32x32/apps" becomes
        // "32x32/apps".
        const QString folder = iconFolder(size).mid(QStringLiteral("icons/hicolor/").size());
        if (!index.isEmpty() && !listed.contains(folder))
            return QStringLiteral("the hicolor theme has no folder %1").arg(folder);
        const QString file = user.data() + u'/' + iconFolder(size) + u'/' + name + QStringLiteral(".png");
        // A missing or unreadable file gives a null image of size 0 × 0, so it fails the same
        // check as a picture of the wrong size.
        const QImage picture(file);
        if (picture.size() != QSize(size, size))
            return QStringLiteral("%1: no %2 × %2 picture").arg(file).arg(size);
    }
    return QString();
}

bool haveGio()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty();
}

QStringList launchEntry(const QString &path, const QString &log)
{
    // A log from an earlier start would be taken for this one's.
    QFile::remove(log);
    int exitCode = 0;
    const QString output = run(QStringLiteral("gio"), {QStringLiteral("launch"), path}, &exitCode);
    if (exitCode != 0) {
        qWarning().noquote() << "gio launch failed:" << output;
        return {};
    }
    // gio does not wait for the program it starts.
    QFile file(log);
    // Looks every 20 ms for up to 10 seconds.
    for (int waited = 0; waited < 10000 && !file.exists(); waited += 20)
        QThread::msleep(20);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The log ends in a line break, so the split leaves one empty string at the end: "a\nb\n"
    // gives three parts, of which two are lines.
    if (lines.value(lines.size() - 1).isEmpty())
        lines.removeLast();
    return lines;
}

}
