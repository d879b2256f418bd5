#pragma once

// What a screen reader is to find in the programs' windows, through AT-SPI and
// through Qt's own interfaces alike: each control on screen as "role name", with
// AT-SPI's names of the roles, indented by two spaces for each control it lies in.

#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTest>

#include <functional>
#include <utility>

namespace TestSupport {

// The reader of ReaderOnLongEntry, top to bottom: the heading one label with the
// day's weekday in words, each entry named by its whole text inside the frame
// that says which entry it is.
inline QStringList readerControls()
{
    return {QStringLiteral("label 2000年5月7日のスケジュール 日曜日"),
            QStringLiteral("panel スケジュール１"), QStringLiteral("  label ") + QString(80, u'x'),
            QStringLiteral("panel スケジュール２"), QStringLiteral("  label 空欄"),
            QStringLiteral("panel スケジュール３"), QStringLiteral("  label 空欄"),
            QStringLiteral("panel スケジュール４"), QStringLiteral("  label 空欄"),
            QStringLiteral("push button 前月"), QStringLiteral("push button 前日"),
            QStringLiteral("push button 終了"), QStringLiteral("push button 最小化"),
            QStringLiteral("push button 翌日"), QStringLiteral("push button 翌月"),
            QStringLiteral("check box 起動時に自動的に表示する")};
}

// The editor's menus as the menu bar names them, each with the entries it shows
// when open.
inline QList<std::pair<QString, QStringList>> editorMenus()
{
    return {{QStringLiteral("ファイル(F)"),
             {QStringLiteral("新規作成(N)"), QStringLiteral("書き込み(S)"), QStringLiteral("終了(X)")}},
            {QStringLiteral("スケジュール(S)"),
             {QStringLiteral("スケジュールの追加・変更(A)..."), QStringLiteral("スケジュールの削除(D)..."),
              QStringLiteral("Lumetraの起動"), QStringLiteral("カレンダー(C)")}},
            {QStringLiteral("ヘルプ(H)"), {QStringLiteral("目次(H)..."), QStringLiteral("バージョン情報(V)...")}}};
}

inline qsizetype depthOf(const QString &control)
{
    qsizetype spaces = 0;
    while (spaces < control.size() && control[spaces] == u' ')
        ++spaces;
    return spaces / 2;
}

// What lies below the menu bar's entry "menu item `menu`" in `controls`, one level
// less indented and without separators: "popup menu " and "  menu item ENTRY" for
// each entry, when the menu is open.
inline QStringList belowMenu(const QStringList &controls, const QString &menu)
{
    QStringList below;
    for (qsizetype at = 0; at < controls.size(); ++at) {
        if (controls[at].trimmed() != QStringLiteral("menu item ") + menu)
            continue;
        const qsizetype depth = depthOf(controls[at]);
        for (++at; at < controls.size() && depthOf(controls[at]) > depth; ++at) {
            if (controls[at].trimmed() != QLatin1String("separator"))
                below.append(controls[at].mid(2 * (depth + 1)));
        }
        break;
    }
    return below;
}

// Opens each menu of the editor's `menuBar` in turn and runs `check` while it is
// open, with the menu bar's name of it and the entries it is to show.
inline void withEachMenuOpen(QMenuBar *menuBar,
                             const std::function<void(QMenu *, const QString &, const QStringList &)> &check)
{
    const QList<QAction *> menus = menuBar->actions();
    const auto expected = editorMenus();
    QCOMPARE(menus.size(), expected.size());
    for (qsizetype i = 0; i < menus.size() && !QTest::currentTestFailed(); ++i) {
        QMenu *menu = menus[i]->menu();
        menuBar->setActiveAction(menus[i]);
        QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }));
        check(menu, expected[i].first, expected[i].second);
        menu->close();
        QVERIFY(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
}

// belowMenu() of an open menu with `entries`.
inline QStringList openMenu(const QStringList &entries)
{
    QStringList below{QStringLiteral("popup menu ")};
    for (const QString &entry : entries)
        below.append(QStringLiteral("  menu item ") + entry);
    return below;
}

}
