#include "freedesktop.h"

#include "atomicwrite.h"
#include "platform/paths.h"
#include "returnstart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamWriter>

#include <climits>

namespace Freedesktop {

namespace {

const QString Prefix = QStringLiteral("tavo-");
// The programs' icons in the user's icon theme, which the entries name: each
// icon's pictures in a folder of its own, one file per size, as
// ":/freedesktop/velmora/16.png". The editor's stands for the product.
const QString IconPictures = QStringLiteral(":/freedesktop");
const QString ProductIcon = QStringLiteral("velmora");

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The user's desktop folder as the desktop itself finds it; "" when it does not
// exist, for then nothing shows launchers.
QString desktopFolder()
{
    QString folder;
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-user-dir"));
    if (!tool.isEmpty()) {
        QProcess process;
        process.start(tool, {QStringLiteral("DESKTOP")});
        if (process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0) {
            folder = QString::fromLocal8Bit(process.readAllStandardOutput());
            if (folder.endsWith(u'\n'))
                folder.chop(1);
        }
    }
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/Desktop");
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString menuEntryFile(const QString &group, const QString &name)
{
    return dataHome() + QStringLiteral("/applications/") + Prefix + group + u'-' + name
         + QStringLiteral(".desktop");
}

QString directoryFileName(const QString &group)
{
    return Prefix + group + QStringLiteral(".directory");
}

QString directoryFile(const QString &group)
{
    return dataHome() + QStringLiteral("/desktop-directories/") + directoryFileName(group);
}

QString menuFile(const QString &group)
{
    return configHome() + QStringLiteral("/menus/applications-merged/") + Prefix + group
         + QStringLiteral(".menu");
}

QString iconName(const QString &icon)
{
    return Prefix + icon;
}

QString iconFile(const QString &icon, int size)
{
    return dataHome() + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) + iconName(icon)
         + QStringLiteral(".png");
}

QStringList icons()
{
    return QDir(IconPictures).entryList(QDir::Dirs);
}

QList<int> iconSizes(const QString &icon)
{
    QList<int> sizes;
    const QStringList pictures = QDir(IconPictures + u'/' + icon).entryList({QStringLiteral("*.png")});
    for (const QString &picture : pictures)
        sizes.append(QFileInfo(picture).baseName().toInt());
    return sizes;
}

// The icons as the user finds them: their names and the theme's folder, a line for
// the failure messages; nothing when there are none.
QStringList iconsDescription(const QStringList &icons)
{
    if (icons.isEmpty())
        return {};
    QString names;
    for (const QString &icon : icons)
        names += u'「' + iconName(icon) + u'」';
    return {QStringLiteral("アイコン%1（%2）").arg(names, dataHome() + QStringLiteral("/icons/hicolor"))};
}

QString launcherFileName(const QString &name)
{
    return Prefix + name + QStringLiteral(".desktop");
}

QString launcherFile(const QString &desktop, const QString &name)
{
    return desktop + u'/' + launcherFileName(name);
}

// Where a launcher went, kept beside its shortcut: the desktop folder may be
// another one by the time the launcher is to go (a changed language renames it).
QString launcherRecord(const Place &place, const QString &name)
{
    return place.shortcutFolder + u'/' + name + QStringLiteral(".launcher");
}

// The launcher that the record names; "" when there is none of ours.
QString recordedLauncher(const QString &record)
{
    // A FIFO in its place would block the read for good.
    if (!QFileInfo(record).isFile())
        return QString();
    QFile file(record);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(PATH_MAX));
}

// Categories hold ASCII only; the group's name is kept readable where it is.
QString groupCategory(const QString &group)
{
    return QStringLiteral("X-Tavo-") + QString::fromLatin1(QUrl::toPercentEncoding(group));
}

// The escapes of a string value: backslash, line breaks and tabs, and a leading
// space, which would otherwise be taken as part of the "=".
QString escaped(const QString &value)
{
    QString result;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\': result += QStringLiteral("\\\\"); break;
        case u'\n': result += QStringLiteral("\\n"); break;
        case u'\t': result += QStringLiteral("\\t"); break;
        case u'\r': result += QStringLiteral("\\r"); break;
        case u' ':
            result += result.isEmpty() ? QStringLiteral("\\s") : QStringLiteral(" ");
            break;
        default: result += c;
        }
    }
    return result;
}

// One argument of Exec, quoted whole: inside the quotes ", `, $ and \ take a
// backslash, and % is doubled so that it is no field code.
QString quotedArgument(const QString &argument)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            result += u'\\';
        result += c;
        if (c == u'%')
            result += c;
    }
    return result + u'"';
}

// Exec runs `program` with `arguments`, a command line split at spaces outside
// double quotes. GLib looks for the program before it undoes "%%" and drops an
// entry whose program it cannot find, so a program whose path holds a "%" is
// started by the shell, which is handed the path as an argument ("env" would take
// a path with a "=" for a variable).
QString execValue(const QString &program, const QString &arguments)
{
    QStringList words;
    if (program.contains(u'%'))
        words = {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\"")};
    words.append(program);
    words.append(QProcess::splitCommand(arguments));
    QStringList parts;
    for (const QString &word : std::as_const(words))
        parts.append(quotedArgument(word));
    return escaped(parts.join(u' '));
}

// What a Japanese desktop shows beside a program's name, and its icon.
struct Program
{
    QString baseName;
    QString comment;
    QString icon;
};

Program programOf(const QString &target)
{
    const Program programs[] = {
        {QStringLiteral("Velmo"), QStringLiteral("スケジュールの追加・変更・削除を行います"), ProductIcon},
        {QStringLiteral("Lumetra"), QStringLiteral("今日のスケジュールを表示します"), QStringLiteral("lumetra")},
        {QStringLiteral("klarex"), QStringLiteral("Velmoraのショートカットと設定を削除します"), QStringLiteral("klarex")},
        {ReturnStart::Listener,
         QStringLiteral("画面のロックを解除したときやスリープから戻ったときに、その日の最初の一回だけ今日のスケジュールを表示します"),
         QStringLiteral("lumetra")},
    };
    const QString file = QFileInfo(target).fileName();
    for (const Program &program : programs) {
        if (file == Platform::programFileName(program.baseName))
            return program;
    }
    return {QString(), QString(), ProductIcon};
}

// Gone, or never there (a link that leads nowhere counts as there).
bool removed(const QString &path)
{
    const QFileInfo file(path);
    return QFile::remove(path) || !(file.exists() || file.isSymLink());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QString error;
    return AtomicWrite::writeFile(path, bytes, error);
}

// A desktop entry's text from its keys, in order; the localised keys repeat the
// default so that a Japanese desktop shows the same.
QByteArray entryText(const QList<std::pair<QString, QString>> &keys)
{
    QString text = QStringLiteral("[Desktop Entry]\n");
    for (const auto &[key, value] : keys)
        text += key + u'=' + value + u'\n';
    return text.toUtf8();
}

QByteArray applicationEntry(const QString &name, const QString &target,
                            const QString &workingFolder, const QString &arguments,
                            const QString &category)
{
    QList<std::pair<QString, QString>> keys = {
        {QStringLiteral("Type"), QStringLiteral("Application")},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Name"), escaped(name)},
        {QStringLiteral("Name[ja]"), escaped(name)},
    };
    const Program program = programOf(target);
    if (!program.comment.isEmpty()) {
        keys.append({QStringLiteral("Comment"), escaped(program.comment)});
        keys.append({QStringLiteral("Comment[ja]"), escaped(program.comment)});
    }
    keys.append({QStringLiteral("Exec"), execValue(target, arguments)});
    keys.append({QStringLiteral("Path"), escaped(workingFolder)});
    keys.append({QStringLiteral("Icon"), iconName(program.icon)});
    keys.append({QStringLiteral("Terminal"), QStringLiteral("false")});
    if (!category.isEmpty())
        keys.append({QStringLiteral("Categories"), category + u';'});
    return entryText(keys);
}

QByteArray groupMenu(const QString &group)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">"));
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Applications"));
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), group);
    xml.writeTextElement(QStringLiteral("Directory"), directoryFileName(group));
    xml.writeStartElement(QStringLiteral("Include"));
    xml.writeTextElement(QStringLiteral("Category"), groupCategory(group));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

bool writeGroup(const QString &group)
{
    const QByteArray directory = entryText({
        {QStringLiteral("Type"), QStringLiteral("Directory")},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Name"), escaped(group)},
        {QStringLiteral("Name[ja]"), escaped(group)},
        {QStringLiteral("Icon"), iconName(ProductIcon)},
    });
    const bool directoryWritten = writeFile(directoryFile(group), directory);
    return writeFile(menuFile(group), groupMenu(group)) && directoryWritten;
}

// A launcher runs from the desktop only when it may be executed and, where the
// desktop asks for it, is marked trusted; without gio there is nothing to mark.
void allowToRun(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                    | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                    | QFileDevice::ExeOther);
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return;
    QProcess process;
    process.start(gio, {QStringLiteral("set"), QStringLiteral("-t"), QStringLiteral("string"), path,
                        QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    process.waitForFinished(5000);
}

}

namespace {

bool writeEntry(const Place &place, const QString &name, const QString &target, const QString &workingFolder,
                const QString &arguments)
{
    switch (place.kind) {
    case Kind::None:
        return true;
    case Kind::Autostart:
        return writeAutostart(name, name, target, workingFolder, arguments);
    case Kind::MenuGroup: {
        const bool entryWritten = writeFile(
            menuEntryFile(place.group, name),
            applicationEntry(name, target, workingFolder, arguments, groupCategory(place.group)));
        return writeGroup(place.group) && entryWritten;
    }
    case Kind::Desktop: {
        const QString desktop = desktopFolder();
        if (desktop.isEmpty())
            return true;
        const QString path = launcherFile(desktop, name);
        if (!writeFile(path, applicationEntry(name, target, workingFolder, arguments, QString())))
            return false;
        allowToRun(path);
        return writeFile(launcherRecord(place, name), path.toUtf8());
    }
    }
    return false;
}

}

bool writeCounterpart(const Place &place, const QString &name, const QString &target,
                      const QString &workingFolder, const QString &arguments)
{
    // The icons first, so that a desktop showing the new entry finds its own at once.
    if (place.kind != Kind::None)
        writeIcons();
    return writeEntry(place, name, target, workingFolder, arguments);
}

void removeCounterpart(const Place &place, const QString &name)
{
    switch (place.kind) {
    case Kind::None:
        break;
    case Kind::Autostart:
        removeAutostart(name);
        break;
    case Kind::MenuGroup:
        QFile::remove(menuEntryFile(place.group, name));
        break;
    case Kind::Desktop: {
        const QString record = launcherRecord(place, name);
        // Only a file by our launcher's name: the record is a file like any other.
        if (const QString written = recordedLauncher(record);
            QFileInfo(written).fileName() == launcherFileName(name))
            QFile::remove(written);
        QFile::remove(record);
        if (const QString desktop = desktopFolder(); !desktop.isEmpty())
            QFile::remove(launcherFile(desktop, name));
        break;
    }
    }
    removeIconsWhenUnused();
}

QString autostartFile(const QString &fileName)
{
    return configHome() + QStringLiteral("/autostart/") + Prefix + fileName + QStringLiteral(".desktop");
}

bool writeAutostart(const QString &fileName, const QString &displayName, const QString &target,
                    const QString &workingFolder, const QString &arguments)
{
    return writeFile(autostartFile(fileName),
                     applicationEntry(displayName, target, workingFolder, arguments, QString()));
}

bool removeAutostart(const QString &fileName)
{
    return removed(autostartFile(fileName));
}

QStringList writeIcons()
{
    QStringList failed;
    for (const QString &icon : icons()) {
        bool written = true;
        for (const int size : iconSizes(icon)) {
            QFile picture(IconPictures + QStringLiteral("/%1/%2.png").arg(icon).arg(size));
            written = picture.open(QIODevice::ReadOnly) && writeFile(iconFile(icon, size), picture.readAll()) && written;
        }
        if (!written)
            failed += icon;
    }
    return iconsDescription(failed);
}

QStringList removeIconsWhenUnused()
{
    const QStringList entries = {Prefix + QStringLiteral("*.desktop"), Prefix + QStringLiteral("*.directory")};
    QStringList folders = {configHome() + QStringLiteral("/autostart"), dataHome() + QStringLiteral("/applications"),
                           dataHome() + QStringLiteral("/desktop-directories")};
    if (const QString desktop = desktopFolder(); !desktop.isEmpty())
        folders.append(desktop);
    for (const QString &folder : std::as_const(folders)) {
        if (!QDir(folder).entryList(entries, QDir::Files | QDir::System | QDir::Hidden).isEmpty())
            return {};
    }
    QStringList failed;
    for (const QString &icon : icons()) {
        bool gone = true;
        for (const int size : iconSizes(icon))
            gone = removed(iconFile(icon, size)) && gone;
        if (!gone)
            failed += icon;
    }
    return iconsDescription(failed);
}

void removeGroup(const QString &group)
{
    QFile::remove(menuFile(group));
    QFile::remove(directoryFile(group));
    removeIconsWhenUnused();
}

}
