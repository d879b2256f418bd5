#pragma once

#include <QString>

#include <utility>

// Where a setting lies: an application, a section in it and a key in that, each a
// type of its own and each made only from the one above it
// (SettingApplication(u"tavo"_s).section(u"startupset"_s).key(u"startup"_s)), so
// that no call can pass one name where another belongs.
class SettingSection;
class SettingKey;

class SettingApplication
{
public:
    explicit SettingApplication(QString name) : name_(std::move(name)) {}

    const QString &name() const { return name_; }
    SettingSection section(QString name) const;

private:
    QString name_;
};

class SettingSection
{
public:
    const SettingApplication &application() const { return application_; }
    const QString &name() const { return name_; }
    SettingKey key(QString name) const;

private:
    friend class SettingApplication;
    SettingSection(SettingApplication application, QString name)
        : application_(std::move(application)), name_(std::move(name))
    {
    }

    SettingApplication application_;
    QString name_;
};

class SettingKey
{
public:
    const SettingApplication &application() const { return section_.application(); }
    const SettingSection &section() const { return section_; }
    const QString &name() const { return name_; }

private:
    friend class SettingSection;
    SettingKey(SettingSection section, QString name) : section_(std::move(section)), name_(std::move(name)) {}

    SettingSection section_;
    QString name_;
};

inline SettingSection SettingApplication::section(QString name) const
{
    return {*this, std::move(name)};
}

inline SettingKey SettingSection::key(QString name) const
{
    return {*this, std::move(name)};
}
