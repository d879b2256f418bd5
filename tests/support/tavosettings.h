#pragma once

#include "settingkey.h"

// The programs' settings as the tests spell them, apart from the programs' own
// catalogue of names, so that a misspelt name there fails the tests.
namespace TestSupport {

inline const SettingApplication Tavo(QStringLiteral("tavo"));

// `key` in section "startupset" of application "tavo".
inline SettingKey tavoKey(const QString &key)
{
    return Tavo.section(QStringLiteral("startupset")).key(key);
}

}
