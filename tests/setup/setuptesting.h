#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the setup tests share: a user of their own for each test, and the
// independent tools that read back what setup wrote.
namespace SetupTesting {

// Fresh home, configuration and data folders for one test, put back afterwards.
// The data folder's path holds a space and Japanese, so the Windows directory
// below it does too.
class UserFolders
{
public:
    UserFolders();
    ~UserFolders();
    UserFolders(const UserFolders &) = delete;
    UserFolders &operator=(const UserFolders &) = delete;

    bool isValid() const { return root_.isValid(); }
    QString home() const;
    QString config() const;  // $XDG_CONFIG_HOME, also the settings folder
    QString data() const;    // $XDG_DATA_HOME
    QString desktop() const; // the desktop folder that xdg-user-dir names (made)

    // The stand-in Windows directory and the shell folders below it.
    QString windows() const;
    QString programs() const;
    QString startup() const;
    QString group() const;
    QString windowsDesktop() const;

    // Every file below home (the data and configuration folders lie there too),
    // as paths relative to home, sorted.
    QStringList files() const;

private:
    QTemporaryDir root_;
    QMap<QByteArray, std::optional<QByteArray>> saved_;
};

// A product folder of stand-in programs: each, when started, writes its working
// folder, its own path and its arguments, a line each, to `startLog()`, and stays
// put otherwise. Beside them lies a "velmo.dat".
class ProductFolder
{
public:
    // `name` becomes the last folder of the path.
    explicit ProductFolder(const QString &name);
    bool isValid() const { return valid_; }
    QString path() const; // ending in "/"
    QString startLog() const;
    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> contents() const;

private:
    QTemporaryDir root_;
    QString path_;
    bool valid_ = false;
};

// The shortcut as Debian's lnkinfo reads it.
struct LinkInfo
{
    bool read = false;
    QString localPath;
    QString workingDirectory;
    QString arguments;
    QString output;
};
LinkInfo readLink(const QString &path);

// desktop-file-validate's verdict, warnings counted as faults; `output` holds
// what it said.
struct Validation
{
    bool valid = false;
    QString output;
};
Validation validateEntry(const QString &path);

// The keys of a desktop entry's main group, as written (escapes kept).
QMap<QString, QString> entryKeys(const QString &path);

// Starts a desktop entry with gio, as a desktop would, and returns the lines that
// a stand-in program wrote to `log` (empty when nothing started in time).
QStringList launchEntry(const QString &path, const QString &log);

bool haveGio();

// The icons that setup puts into the user's icon theme: the editor's, which also
// stands for the product (the program group, a program not of ours), the
// reader's, which its listener's entry names too, and the uninstaller's.
inline const QString IconName = QStringLiteral("tavo-velmora");
inline const QStringList IconNames = {IconName, QStringLiteral("tavo-lumetra"), QStringLiteral("tavo-klarex")};
// The icon that the entry starting `program` (a base name) names.
QString iconOf(const QString &program);
// Their pictures in the theme (relative to home, sorted).
QStringList iconFiles();
// What keeps `name` from resolving in the user's hicolor theme as a desktop looks
// it up (a picture of the right size in each folder the theme lists for it);
// empty when it resolves at every size setup provides.
QString iconProblem(const UserFolders &user, const QString &name);

}
