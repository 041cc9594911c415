// The shared Add prompt while the database cannot be written: whichever
// caller showed it (the public diary's Add Entry, a user-defined string, a
// rating added or renamed, a new list), what the user typed and confirmed is
// kept in a recovery file, the box tells why the save failed and names the
// file, the account's next log-in names it again, and the failure is logged
// once. With "Add Multiple Entries", the entries stored before the failure
// stay stored and only the others are kept. And when the desktop ends the
// program while the prompt is open, what was typed in it (and what was
// confirmed but not stored yet) goes to a recovery file, not to the
// database, and the next log-in names it.
#include "accounts/frmHidden.h"
#include "core/NoticeForNextLogin.h"
#include "core/clsErrors.h"
#include "core/frmAddRTF.h"
#include "periphery/frmOptions.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TrayIcon.h"
#include "platform/ui/TabStrip.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <optional>

namespace {

enum class Caller { PublicDiary, StringAdd, StringEdit, RatingAdd, RatingEdit, NewList };

struct Row {
    Caller caller;
    const char* name;
    // Typed in the prompt and confirmed with OK one after another ("Add
    // Multiple Entries" ticked when there are several); in an edit, typed at
    // the end of the text the prompt shows.
    QStringList typed;
    // How many of them the database takes: none when its files cannot be
    // written; else it refuses every entry from there on.
    int taken = 0;
};

const Row kRows[] = {
    {Caller::PublicDiary, "PublicDiaryAddEntry", {QStringLiteral("Zephyr")}},
    {Caller::StringAdd, "UserDefinedStringAdd", {QStringLiteral("Zephyr")}},
    {Caller::StringEdit, "UserDefinedStringEdit", {QStringLiteral(" Zephyr")}},
    {Caller::RatingAdd, "RatingAdd", {QStringLiteral("Zephyr")}},
    {Caller::RatingEdit, "RatingEdit", {QStringLiteral(" Zephyr")}},
    {Caller::NewList, "NewList", {QStringLiteral("Zephyr")}},
    {Caller::RatingAdd, "RatingAddMultipleSecondFails",
     {QStringLiteral("Alpine"), QStringLiteral("Zephyr"), QStringLiteral("Quince")}, 1},
    {Caller::NewList, "NewListsMultipleSecondFails",
     {QStringLiteral("Alpine"), QStringLiteral("Zephyr"), QStringLiteral("Quince")}, 1},
    // Typed in any script, kept as typed.
    {Caller::RatingAdd, "RatingAddCyrillic", {QStringLiteral("Привет")}},
    {Caller::StringEdit, "UserDefinedStringEditCjkAndEmoji", {QStringLiteral(" 日本語 😀")}},
    {Caller::NewList, "NewListsMultipleGreekSecondFails",
     {QStringLiteral("Αλφα"), QStringLiteral("Ζέφυρος"), QStringLiteral("{\\rtf1 hello} world")}, 1},
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const QString kStoredString = QStringLiteral("Regards");

// The table and text column a caller stores its entries in.
struct Store {
    const char* table;
    const char* column;
};

Store storeOf(Caller caller)
{
    switch (caller) {
    case Caller::PublicDiary: return {"PUBLIC_DIARY", "CleanText"};
    case Caller::StringAdd:
    case Caller::StringEdit: return {"USER_DEFINED_STRINGS", "UserString"};
    case Caller::RatingAdd:
    case Caller::RatingEdit: return {"USER_RATINGS", "RatingsDescription"};
    case Caller::NewList: return {"LISTS", "Caption"};
    }
    return {};
}

class AddPromptFixture : public EndWindows {
protected:
    void SetUp() override
    {
        EndWindows::SetUp();
        if (HasFatalFailure()) return;
        user_ = account();
        database().execute(QStringLiteral("INSERT INTO USER_DEFINED_STRINGS (UserID, UserString) VALUES (?, ?)"),
                           {static_cast<qint64>(user_), kStoredString});
    }

    void TearDown() override
    {
        held_.reset();
        unwritable_.reset();
        EndWindows::TearDown();
    }

    // The database refuses the entries from `taken` on: its files are
    // marked unchangeable, or (after some are taken) a trigger refuses the
    // others as a full disk does.
    void refuseFrom(const Row& row)
    {
        if (row.taken == 0) {
            unwritable_.emplace(folder_);
            ASSERT_TRUE(unwritable_->base.marked() && unwritable_->journal.marked());
            return;
        }
        const Store store = storeOf(row.caller);
        QStringList allowed;
        for (int i = 0; i < row.taken; ++i) allowed << QLatin1Char('\'') + row.typed[i] + QLatin1Char('\'');
        database().execute(QStringLiteral("CREATE TRIGGER refuse_entry BEFORE INSERT ON %1 WHEN NEW.%2 NOT IN (%3) "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                               .arg(QLatin1String(store.table), QLatin1String(store.column), allowed.join(QLatin1Char(','))));
    }

    // The prompt as the user meets it: the focus in its box; each text
    // typed there and confirmed with a click on OK.
    void answerPrompt(const Row& row, QString* edited)
    {
        hook.modalScripts[QStringLiteral("frmAddRTF")] = [this, row, edited](ui::Form& form) {
            auto& prompt = static_cast<frmAddRTF&>(form);
            activateDialog(prompt);
            const bool several = row.typed.size() > 1;
            if (several)
                QTest::mouseClick(prompt.chkAddMultiple, Qt::LeftButton, {},
                                  QPoint(5, prompt.chkAddMultiple->height() / 2));
            const QString shown = prompt.rtfEdit->Text();
            for (const QString& text : row.typed) {
                QWidget* focus = QApplication::focusWidget();
                ASSERT_TRUE(focus == prompt.rtfEdit || prompt.rtfEdit->isAncestorOf(focus));
                QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
                typeText(focus, text);
                if (edited) *edited = shown + text;
                refuseAfterTyping(row);
                QTest::mouseClick(prompt.cmdEdit[0], Qt::LeftButton);
            }
            if (several) QTest::mouseClick(prompt.cmdEdit[1], Qt::LeftButton);
        };
    }

    // Types the row's texts in the prompt, with the focus where the prompt
    // puts it; those before the last are confirmed with "Add Multiple
    // Entries", the last is left typed.
    static void typeWithoutConfirmingTheLast(frmAddRTF& prompt, const Row& row, QString* edited)
    {
        activateDialog(prompt);
        if (row.typed.size() > 1)
            QTest::mouseClick(prompt.chkAddMultiple, Qt::LeftButton, {}, QPoint(5, prompt.chkAddMultiple->height() / 2));
        const QString shown = prompt.rtfEdit->Text();
        for (qsizetype i = 0; i < row.typed.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus == prompt.rtfEdit || prompt.rtfEdit->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_End, Qt::ControlModifier);
            typeText(focus, row.typed[i]);
            if (edited) *edited = shown + row.typed[i];
            if (i + 1 < row.typed.size()) QTest::mouseClick(prompt.cmdEdit[0], Qt::LeftButton);
        }
    }

    // Every text in one recovery file, none of them stored; an edit leaves
    // the stored text (`original`, when not empty) as it was. The file.
    QStringList keptAsideNotStored(const Row& row, const QStringList& texts, const QString& original)
    {
        const QStringList files = recoveryFiles();
        [&] { ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString(); }();
        if (HasFatalFailure()) return files;
        const QString aside = recovered();
        for (const QString& text : texts) {
            EXPECT_TRUE(aside.contains(text)) << aside.toStdString();
            EXPECT_EQ(stored(row.caller, text), 0) << text.toStdString();
        }
        if (!original.isEmpty()) {
            EXPECT_EQ(stored(row.caller, original), 1) << original.toStdString();
        }
        return files;
    }

    // Made unwritable once everything is typed, as another program's hold
    // or a failing disk comes.
    void refuseAfterTyping(const Row& row)
    {
        if (refused_) return;
        refused_ = true;
        if (busy_)
            held_.emplace();
        else
            refuseFrom(row);
    }

    // The Options dialog on its tab `tab` (3 strings, 4 ratings), where
    // `use` clicks.
    void inOptions(int tab, const std::function<void(frmOptions&)>& use)
    {
        hook.modalScripts[QStringLiteral("frmOptions")] = [tab, use](ui::Form& form) {
            auto& options = static_cast<frmOptions&>(form);
            activateDialog(options);
            QTabBar* tabs = options.tbsOptions->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            use(options);
        };
        ui::defaultInstance<frmOptions>().Show(ui::vbModal);
    }

    // Opens the prompt from its caller, as the user does; `original` gets
    // the text an edit starts from.
    void openFrom(Caller caller, QString& original)
    {
        switch (caller) {
        case Caller::PublicDiary:
            show(5);
            EXPECT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuRightAdd")));
            break;
        case Caller::StringAdd:
            inOptions(3, [](frmOptions& o) { QTest::mouseClick(o.cmdUDS[0], Qt::LeftButton); });
            break;
        case Caller::StringEdit:
            original = kStoredString;
            inOptions(3, [](frmOptions& o) {
                const QList<QListWidgetItem*> found = o.lstUDS->findItems(kStoredString, Qt::MatchExactly);
                ASSERT_EQ(found.size(), 1);
                QTest::mouseClick(o.lstUDS->viewport(), Qt::LeftButton, {},
                                  o.lstUDS->visualItemRect(found.front()).center());
                QTest::mouseClick(o.cmdUDS[2], Qt::LeftButton);
            });
            break;
        case Caller::RatingAdd:
            inOptions(4, [](frmOptions& o) { QTest::mouseClick(o.cmdRating[0], Qt::LeftButton); });
            break;
        case Caller::RatingEdit:
            inOptions(4, [&original](frmOptions& o) {
                original = o.cboDailyRatings->currentText();
                ASSERT_FALSE(original.isEmpty());
                QTest::mouseClick(o.cmdRating[1], Qt::LeftButton);
            });
            break;
        case Caller::NewList:
            show(7);
            EXPECT_TRUE(clickBarTool(main->abListsTree, QStringLiteral("mnuNewItem")));
            break;
        }
    }

    // How many of the account's rows hold the text.
    long stored(Caller caller, const QString& text)
    {
        const Store store = storeOf(caller);
        return static_cast<long>(
            database()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND UserID = ?")
                            .arg(QLatin1String(store.table), QLatin1String(store.column)),
                        {text, static_cast<qint64>(user_)})
                .toLong());
    }

    static int records(const QString& log) { return static_cast<int>(log.count(QStringLiteral("\"App.Version: "))); }

    // The database's files marked unchangeable, as `chattr +i` marks them.
    struct Unwritable {
        explicit Unwritable(const QString& folder)
            : base(folder + QStringLiteral("/quilry.dat")), journal(folder + QStringLiteral("/quilry.dat-wal"))
        {
        }
        Unchangeable base;
        Unchangeable journal;
    };
    std::optional<Unwritable> unwritable_;
    bool refused_ = false;
    // Another copy holds the write lock instead, from the typing on.
    bool busy_ = false;
    std::optional<WriteLockHeld> held_;
    // The account logged in (read before an end logs it out).
    long user_ = 0;
};

class AddPromptFailedSave : public AddPromptFixture, public testing::WithParamInterface<Row> {};

TEST_P(AddPromptFailedSave, KeepsWhatWasNotStoredTellsWhyAndLogsOnce)
{
    const Row& row = GetParam();
    const bool editing = row.caller == Caller::StringEdit || row.caller == Caller::RatingEdit;
    const int logBefore = records(readFile(QStringLiteral("error.log")));
    hook.messages.clear();
    QString original;
    QString edited;
    answerPrompt(row, editing ? &edited : nullptr);
    openFrom(row.caller, original);
    ASSERT_EQ(hook.modalForms.empty() ? QString() : hook.modalForms.back(), QStringLiteral("frmAddRTF"));
    ASSERT_TRUE(refused_) << "the prompt was not typed in";
    unwritable_.reset();

    // The entries not stored, in the order typed.
    QStringList notStored = editing ? QStringList{edited} : row.typed.mid(row.taken);
    const QStringList taken = row.typed.mid(0, row.taken);

    // One box of a failure, telling its own description and the file.
    std::vector<QString> boxes;
    for (const auto& message : hook.messages)
        if (message.style & ui::vbCritical) boxes.push_back(message.prompt);
    ASSERT_EQ(boxes.size(), 1u) << lastMessages().toStdString();
    const QString box = boxes.front();
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_EQ(records(log), logBefore + 1) << log.toStdString();
    const QRegularExpressionMatch why =
        QRegularExpression(QStringLiteral("Err\\.description: (.+) Source: ")).match(log.mid(log.lastIndexOf(QStringLiteral("\"App.Version: "))));
    ASSERT_TRUE(why.hasMatch()) << log.toStdString();
    EXPECT_FALSE(why.captured(1).trimmed().isEmpty());
    EXPECT_TRUE(box.contains(why.captured(1))) << box.toStdString();

    // What was not stored is in a recovery file the box names; what was
    // stored is not there.
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(files.front()))) << box.toStdString();
    EXPECT_EQ(modeOf(files.front()), 0600);
    const QString aside = recovered();
    for (const QString& text : notStored) {
        EXPECT_TRUE(aside.contains(text)) << aside.toStdString();
        EXPECT_EQ(stored(row.caller, text), 0) << text.toStdString();
    }
    for (const QString& text : taken) {
        EXPECT_FALSE(aside.contains(text)) << aside.toStdString();
        EXPECT_EQ(stored(row.caller, text), 1) << text.toStdString();
    }
    // An edit leaves the stored text as it was.
    if (editing) {
        EXPECT_EQ(stored(row.caller, original), 1) << original.toStdString();
    }

    // The next log-in names the file.
    hook.messages.clear();
    ASSERT_TRUE(NoticeForNextLogin::PendingForLoggedInAccount());
    NoticeForNextLogin::ShowForLoggedInAccount();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    EXPECT_TRUE(hook.messages.front().prompt.contains(QDir::toNativeSeparators(files.front())))
        << hook.messages.front().prompt.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, AddPromptFailedSave, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// Another copy holds the database's write lock: the box says so, and where
// the text went as well.
class AddPromptBusy : public AddPromptFailedSave {};

TEST_F(AddPromptBusy, TheBoxNamesTheRecoveryFileToo)
{
    busy_ = true;
    const Row row{Caller::RatingAdd, "RatingAdd", {QStringLiteral("Zephyr")}};
    hook.messages.clear();
    QString original;
    answerPrompt(row, nullptr);
    openFrom(row.caller, original);
    ASSERT_TRUE(refused_) << "the prompt was not typed in";
    held_.reset();

    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString box = hook.messages.front().prompt;
    EXPECT_TRUE(box.contains(clsErrors::BusyMessage())) << box.toStdString();
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(box.contains(QDir::toNativeSeparators(files.front()))) << box.toStdString();
    EXPECT_TRUE(recovered().contains(QStringLiteral("Zephyr"))) << recovered().toStdString();
    EXPECT_EQ(stored(row.caller, QStringLiteral("Zephyr")), 0);
}

// The desktop ends the program while the prompt is open: the last text is
// typed but not confirmed; those before it were confirmed with "Add Multiple
// Entries" and wait to be stored when the prompt closes.
class AddPromptAtAnEnd : public AddPromptFailedSave {
protected:
    void typeAndEnd(const Row& row, QString* edited)
    {
        hook.modalScripts[QStringLiteral("frmAddRTF")] = [this, row, edited](ui::Form& form) {
            auto& prompt = static_cast<frmAddRTF&>(form);
            typeWithoutConfirmingTheLast(prompt, row, edited);
            if (HasFatalFailure()) return;
            typed_ = true;
            endWhileShown(prompt);
        };
    }
    bool typed_ = false;
};

const Row kEndRows[] = {
    {Caller::PublicDiary, "PublicDiaryAddEntry", {QStringLiteral("Zephyr")}},
    {Caller::StringEdit, "UserDefinedStringEdit", {QStringLiteral(" Zephyr")}},
    {Caller::RatingAdd, "RatingAdd", {QStringLiteral("Zephyr")}},
    {Caller::NewList, "NewListsMultiple", {QStringLiteral("Alpine"), QStringLiteral("Zephyr")}},
    {Caller::RatingAdd, "RatingAddCyrillic", {QStringLiteral("Привет")}},
    {Caller::NewList, "NewListsMultipleCjkAndRtfLike", {QStringLiteral("買い物"), QStringLiteral("{\\rtf1 hello} world")}},
};

TEST_P(AddPromptAtAnEnd, WhatWasTypedIsKeptAsideNotStored)
{
    const Row& row = GetParam();
    const bool editing = row.caller == Caller::StringEdit;
    hook.messages.clear();
    QString original;
    QString edited;
    typeAndEnd(row, editing ? &edited : nullptr);
    openFrom(row.caller, original);
    ASSERT_TRUE(typed_) << "the prompt was not typed in";
    finishTheEnd();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();

    const QStringList files = keptAsideNotStored(row, editing ? QStringList{edited} : row.typed, original);
    if (HasFatalFailure()) return;

    // The next log-in names the file, once, in words that fit.
    gDBC.reset();
    hook.messages.clear();
    logIn();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString notice = hook.messages.front().prompt;
    EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(files.front()))) << notice.toStdString();
    EXPECT_EQ(notice.count(QDir::toNativeSeparators(files.front())), 1) << notice.toStdString();
    EXPECT_TRUE(notice.contains(row.typed.size() > 1 ? QStringLiteral("the window closed before they were stored")
                                                     : QStringLiteral("had not been confirmed with OK")))
        << notice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryCaller, AddPromptAtAnEnd, testing::ValuesIn(kEndRows),
                         [](const testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// The lock engages, by each of its ways, while the prompt is open: what was
// typed in it (and what was confirmed but not stored yet) goes to a
// recovery file, not to the database, and the unlock names it once.
class AddPromptAtALock : public AddPromptFixture,
                         public testing::WithParamInterface<std::tuple<lockways::WayCase, Row>> {
protected:
    void typeAndLock(lockways::Way way, const Row& row, QString* edited)
    {
        hook.modalScripts[QStringLiteral("frmAddRTF")] = [this, way, row, edited](ui::Form& form) {
            typeWithoutConfirmingTheLast(static_cast<frmAddRTF&>(form), row, edited);
            if (HasFatalFailure()) return;
            typed_ = true;
            lockways::lockBy(way, *main);
        };
    }
    bool typed_ = false;
};

TEST_P(AddPromptAtALock, WhatWasTypedIsKeptAsideAndTheUnlockNamesIt)
{
    const lockways::Way way = std::get<0>(GetParam()).way;
    const Row& row = std::get<1>(GetParam());
    const bool editing = row.caller == Caller::StringEdit;
    gSecurityOptions->LatchPassbackRequired(false);
    lockways::beforeTheLock(way, *main);
    if (HasFatalFailure()) return;
    hook.messages.clear();
    QString original;
    QString edited;
    typeAndLock(way, row, editing ? &edited : nullptr);
    openFrom(row.caller, original);
    ASSERT_TRUE(typed_) << "the prompt was not typed in";
    QCoreApplication::processEvents();
    frmHidden* tray = ui::loadedInstance<frmHidden>();
    ASSERT_TRUE(tray) << "the lock did not engage";
    EXPECT_EQ(ui::LoadedForms().size(), 2u) << "the lock leaves the main window and the tray window only";
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();

    const QStringList files = keptAsideNotStored(row, editing ? QStringList{edited} : row.typed, original);
    if (HasFatalFailure()) return;

    emit tray->Tray->SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
    QCoreApplication::processEvents();
    ASSERT_FALSE(ui::loadedInstance<frmHidden>()) << "still locked";
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString notice = hook.messages.front().prompt;
    EXPECT_EQ(notice.count(QDir::toNativeSeparators(files.front())), 1) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("closed the window you were typing in"))) << notice.toStdString();
    EXPECT_FALSE(NoticeForNextLogin::PendingForLoggedInAccount()) << "told again at the next log-in";
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, AddPromptAtALock,
                         testing::Combine(testing::ValuesIn(lockways::kWays), testing::ValuesIn(kEndRows)),
                         [](const testing::TestParamInfo<std::tuple<lockways::WayCase, Row>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
