#include "singleeditor.h"

#include "lockplaces.h"
#include "messageboxes.h"
#include "platform/fileaccess.h"
#include "platform/paths.h"

#include <QDir>

namespace Velmo {

namespace {

const QString Title = QStringLiteral("Velmora");
const QString Tag = QStringLiteral("velmo");

// How long a later start tries to reach the running editor, which may be between
// taking the lock and listening, or ending, or may not answer at all.
constexpr int ReachMs = 3000;

}

SingleEditor::SingleEditor(QString productFolder, QObject *parent)
    : QObject(parent), productFolder_(std::move(productFolder))
{
}

bool SingleEditor::claim(Look::MessageBoxes &boxes)
{
    const auto tell = [&boxes](const QString &text) { boxes.tell(nullptr, Title, text, Look::Icon::Exclamation); };
    lock_ = std::make_unique<ReachableLock>(LockPlaces::editor(productFolder_), Tag);
    ReachableLock::Claim claim = lock_->claim(ReachMs);
    // Nothing can be saved where nothing can be made: one editor of this user's,
    // which the other users' editors cannot see, but they cannot save there either.
    const bool readOnly = claim == ReachableLock::Claim::NoPlace
                       || (claim == ReachableLock::Claim::Taken && !Platform::folderWritable(productFolder_));
    if (claim == ReachableLock::Claim::NoPlace) {
        lock_ = std::make_unique<ReachableLock>(LockPlaces::editorOfReadOnlyFolder(productFolder_), Tag);
        claim = lock_->claim(ReachMs);
    }
    connect(lock_.get(), &ReachableLock::reached, this, &SingleEditor::comeForward);

    const QString unsure = QStringLiteral("ほかのVelmoraがこのスケジュールデータを編集していないか確かめられないため、"
                                          "Velmoraを起動できません。\r\n");
    switch (claim) {
    case ReachableLock::Claim::Taken:
        lock_->listen();
        if (readOnly)
            tell(QStringLiteral("このフォルダには書き込めないため、スケジュールの変更を保存できません。\r\n%1\r\n"
                                "変更を保存するには、書き込めるフォルダにVelmoraを置いて起動してください。")
                     .arg(QDir::toNativeSeparators(productFolder_)));
        return true;
    case ReachableLock::Claim::Reached:
        return false;
    case ReachableLock::Claim::Unanswered:
        tell(QStringLiteral("Velmoraはすでに起動していますが、その画面を前に出せませんでした。\r\n"
                            "起動しているVelmoraの画面に切り替えてください。"));
        return false;
    case ReachableLock::Claim::HeldByAnotherUser:
        tell(QStringLiteral("このスケジュールデータは、ほかのユーザーがVelmoraで編集しています。\r\n"
                            "その編集が終わってから、もう一度起動してください。"));
        return false;
    case ReachableLock::Claim::Blocked:
        tell(unsure + QStringLiteral("次のものを削除してから、もう一度起動してください。\r\n")
             + lock_->obstacle(claim));
        return false;
    case ReachableLock::Claim::NoPlace:
        tell(unsure + QStringLiteral("次のフォルダに書き込めるようにしてから、もう一度起動してください。\r\n")
             + lock_->obstacle(claim));
        return false;
    }
    return false;
}

}
